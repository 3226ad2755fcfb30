// Replacing a file, streamed through AtomicFileWriter or in one call of
// FileSystem::WriteFileAtomic (which goes through the writer).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "engine/AtomicFileSet.h"
#include "engine/AtomicFileWriter.h"
#include "engine/FileSystem.h"
#include "support/TestFolder.h"

namespace vw {
namespace {

std::string Read(const std::filesystem::path& path) {
  std::string text;
  EXPECT_TRUE(FileSystem::ReadTextFile(path.string(), text)) << path;
  return text;
}

long Entries(const std::filesystem::path& folder) {
  return std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator());
}

TEST(AtomicWrite, ReplacesTheTargetOnlyOnCommit) {
  const auto dir = test::FreshTestFolder("vw-atomic");
  const auto path = dir / "a.bin";
  ASSERT_TRUE(FileSystem::WriteTextFileAtomic(path.string(), "first"));
  ASSERT_TRUE(FileSystem::WriteTextFileAtomic(path.string(), "old"));
  EXPECT_EQ(Read(path), "old");
  {
    AtomicFileWriter w;
    ASSERT_TRUE(w.Open(path.string()));
    ASSERT_TRUE(w.Write("ne", 2));
    EXPECT_EQ(Read(path), "old");
    // Abandoned before Commit: the old file stays and the temporary goes.
  }
  EXPECT_EQ(Read(path), "old");
  EXPECT_EQ(Entries(dir), 1);
  {
    AtomicFileWriter w;
    ASSERT_TRUE(w.Open(path.string()));
    ASSERT_TRUE(w.Write("ne", 2));
    ASSERT_TRUE(w.Write("w", 1));
    ASSERT_TRUE(w.Commit());
    EXPECT_FALSE(w.Write("x", 1));  // closed after Commit
    EXPECT_FALSE(w.Commit());
  }
  EXPECT_EQ(Read(path), "new");
  EXPECT_EQ(Entries(dir), 1);
  std::filesystem::remove_all(dir);
}

TEST(AtomicWrite, AFailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
  const auto dir = test::FreshTestFolder("vw-atomic");
  const auto old = dir / "a.bin";
  ASSERT_TRUE(FileSystem::WriteTextFileAtomic(old.string(), "old"));
  std::filesystem::create_directory(dir / "folder");
  struct Case {
    const char* name;
    std::string path;
    const char* error;
    bool readOnlyFolder;
  };
  const Case cases[] = {
      {"missing folder", (dir / "no" / "b.bin").string(), "cannot write", false},
      {"a folder's name", dir.string() + "/", "not a file name", false},
      {"a folder in the way of the rename", (dir / "folder").string(), "cannot replace", false},
      {"a folder without write permission", old.string(), "cannot write", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.readOnlyFolder && ::geteuid() == 0) continue;  // root ignores permissions
    if (c.readOnlyFolder) ::chmod(dir.c_str(), 0500);
    std::string error;
    EXPECT_FALSE(FileSystem::WriteTextFileAtomic(c.path, "new", &error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    AtomicFileWriter w;
    if (w.Open(c.path)) {
      EXPECT_TRUE(w.Write("new", 3));
    }
    EXPECT_FALSE(w.Commit());
    EXPECT_FALSE(w.Write("x", 1));  // failed for good
    if (c.readOnlyFolder) ::chmod(dir.c_str(), 0700);
    EXPECT_EQ(Read(old), "old");
    EXPECT_EQ(Entries(dir), 2);  // a.bin and folder
  }
  std::filesystem::remove_all(dir);
}

// A set replaces all of its files or none: a failure on the last file puts back the earlier
// ones, old contents where there were files, nothing where there were none.
TEST(AtomicFileSet, AllOrNothing) {
  struct Case {
    const char* name;
    bool oldFiles;
    const char* blocked;  // a folder in the way of that member's rename
  };
  const Case cases[] = {
      {"fresh", false, nullptr},          {"replacing", true, nullptr},
      {"third fails, fresh", false, "c"}, {"third fails, replacing", true, "c"},
      {"first fails", true, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto dir = test::FreshTestFolder("vw-atomic-set");
    for (const char* name : {"a", "b", "c"}) {
      if (c.oldFiles && !(c.blocked && std::string(c.blocked) == name)) {
        ASSERT_TRUE(FileSystem::WriteTextFileAtomic((dir / name).string(), std::string("old ") + name));
      }
    }
    if (c.blocked) std::filesystem::create_directory(dir / c.blocked);
    const long before = Entries(dir);
    AtomicFileSet set;
    std::string error;
    for (const char* name : {"a", "b", "c"}) {
      const std::string text = std::string("new ") + name;
      ASSERT_TRUE(set.Add((dir / name).string(), text.data(), text.size(), &error)) << error;
    }
    EXPECT_EQ(set.Commit(&error), !c.blocked) << error;
    for (const char* name : {"a", "b", "c"}) {
      if (c.blocked && std::string(c.blocked) == name) continue;
      const bool exists = std::filesystem::exists(dir / name);
      if (!c.blocked) {
        EXPECT_EQ(Read(dir / name), std::string("new ") + name);
      } else if (c.oldFiles) {
        EXPECT_EQ(Read(dir / name), std::string("old ") + name);
      } else {
        EXPECT_FALSE(exists) << name;
      }
    }
    if (c.blocked) {
      EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
      EXPECT_EQ(Entries(dir), before);  // no temporary or kept file behind
    } else {
      EXPECT_EQ(Entries(dir), 3);
    }
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
}  // namespace vw
