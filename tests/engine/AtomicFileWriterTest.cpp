// Replacing a file, streamed through AtomicFileWriter or in one call of
// FileSystem::WriteFileAtomic (which goes through the writer).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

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

std::vector<std::string> Temporaries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (AtomicFileWriter::IsTemporaryName(e.path().filename().string())) names.push_back(e.path().filename());
  return names;
}

mode_t ModeOf(const std::filesystem::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Sets the modification time of `path` a day back: older than the running test.
void Age(const std::filesystem::path& path) {
  timespec times[2];
  ::clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= 24 * 3600;
  times[1] = times[0];
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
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
    ASSERT_TRUE(w.Write("me", 2));
    ASSERT_TRUE(w.WriteAt(0, "n", 1));  // over what was written; the next Write appends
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
      {"a folder in the target's place", (dir / "folder").string(), "it is a folder", false},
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

// Pieces of every size about a block and large ones, written as they come and one more in a
// single call: the file holds them all in order, however they were gathered into blocks and
// handed to the device on the way.
TEST(AtomicWrite, StreamedPiecesArriveWholeAndInOrder) {
  const auto dir = test::FreshTestFolder("vw-atomic");
  const auto path = dir / "big.bin";
  constexpr size_t kBlock = AtomicFileWriter::kBlockBytes;
  const size_t sizes[] = {1, 4095, kBlock - 1, kBlock, kBlock + 1, 3 * kBlock + 7, 1, 20 << 20, 17, 9 << 20};
  std::string expected;
  uint32_t state = 12345;
  AtomicFileWriter w;
  ASSERT_TRUE(w.Open(path.string()));
  for (int round = 0; round < 2; ++round) {
    for (size_t size : sizes) {
      std::string piece(size, '\0');
      for (char& c : piece) c = static_cast<char>((state = state * 1664525u + 1013904223u) >> 24);
      ASSERT_TRUE(w.Write(piece.data(), piece.size()));
      expected += piece;
    }
  }
  ASSERT_TRUE(w.Commit());
  std::string written;
  ASSERT_TRUE(FileSystem::ReadTextFile(path.string(), written));
  EXPECT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written == expected);
  std::filesystem::remove_all(dir);
}

// Patches of bytes written before land where those bytes are: in the file, in the block not
// yet written, or across the two; a patch past them fails the save.
TEST(AtomicWrite, PatchesLandWhereverTheirBytesWait) {
  const auto dir = test::FreshTestFolder("vw-atomic");
  const auto path = dir / "a.bin";
  constexpr size_t kBlock = AtomicFileWriter::kBlockBytes;
  struct Case {
    const char* name;
    size_t at, size;
  };
  const Case cases[] = {
      {"in the file", 10, 20},
      {"across the file and the block", kBlock - 3, 8},
      {"in the block", kBlock + 100, 50},
      {"the last byte", kBlock + 999, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string expected(kBlock + 1000, 'a');
    AtomicFileWriter w;
    ASSERT_TRUE(w.Open(path.string()));
    ASSERT_TRUE(w.Write(expected.data(), kBlock + 600));  // one block goes to the file
    ASSERT_TRUE(w.Write(expected.data(), 400));
    const std::string patch(c.size, 'p');
    ASSERT_TRUE(w.WriteAt(c.at, patch.data(), patch.size()));
    expected.replace(c.at, c.size, patch);
    ASSERT_TRUE(w.Commit());
    EXPECT_TRUE(Read(path) == expected);
  }
  AtomicFileWriter w;
  ASSERT_TRUE(w.Open(path.string()));
  ASSERT_TRUE(w.Write("abc", 3));
  std::string error;
  EXPECT_FALSE(w.WriteAt(2, "xy", 2, &error));
  EXPECT_NE(error.find("past what has been written"), std::string::npos) << error;
  EXPECT_FALSE(w.Commit());
  EXPECT_EQ(Read(path).size(), kBlock + 1000);
  std::filesystem::remove_all(dir);
}

// A write the file system refuses (here: beyond the process's file size limit) fails the
// save whether it shows in a Write or only in the last block's flush on Commit; the old file
// stays and no temporary is left.
TEST(AtomicWrite, ARefusedWriteFailsTheSaveWhereverItShows) {
  const auto dir = test::FreshTestFolder("vw-atomic");
  const auto path = dir / "a.bin";
  ASSERT_TRUE(FileSystem::WriteTextFileAtomic(path.string(), "old"));
  struct Case {
    const char* name;
    rlim_t limit;
    size_t piece, pieces;
    bool writesPass;  // every Write returns true; the failure is Commit's
  };
  const Case cases[] = {
      {"in a Write", 1 << 20, 3 << 20, 2, false},
      {"in the last block, on Commit", 600 << 10, 1 << 10, 700, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{c.limit, c.limit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(10);
      AtomicFileWriter w;
      std::string error;
      if (!w.Open(path.string(), &error)) ::_exit(11);
      const std::string piece(c.piece, 'n');
      bool writes = true;
      for (size_t i = 0; i < c.pieces && writes; ++i) writes = w.Write(piece.data(), piece.size(), &error);
      if (writes != c.writesPass) ::_exit(12);
      if (writes && w.Commit(&error)) ::_exit(13);
      if (error.find("cannot write") == std::string::npos || error.find("too large") == std::string::npos)
        ::_exit(14);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Read(path), "old");
    EXPECT_TRUE(Temporaries(dir).empty());
  }
  std::filesystem::remove_all(dir);
}

// A set replaces all of its files or none: a failure on the last file puts back the earlier
// ones, old contents where there were files, nothing where there were none. The failure is a
// folder put in the way of a member after it was opened, so that its rename fails once the
// earlier members are in place.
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
    AtomicFileSet set;
    std::string error;
    for (const char* name : {"a", "b", "c"}) {
      const std::string text = std::string("new ") + name;
      ASSERT_TRUE(set.Add((dir / name).string(), text.data(), text.size(), &error)) << error;
    }
    if (c.blocked) std::filesystem::create_directory(dir / c.blocked);
    const long before = Entries(dir) - 3;  // less the three temporary files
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

// A member reached through a symbolic link replaces the file the link names, and the link
// stays; put back after a failure, the file holds its old bytes again.
TEST(AtomicFileSet, ThroughALink) {
  const auto dir = test::FreshTestFolder("vw-atomic-set");
  ASSERT_TRUE(FileSystem::WriteTextFileAtomic((dir / "real").string(), "old"));
  std::filesystem::create_symlink("real", dir / "link");
  for (bool fail : {true, false}) {
    SCOPED_TRACE(fail ? "failing" : "passing");
    AtomicFileSet set;
    ASSERT_TRUE(set.Add((dir / "link").string(), "new", 3));
    ASSERT_TRUE(set.Add((dir / "other").string(), "x", 1));
    if (fail) std::filesystem::create_directory(dir / "other");
    EXPECT_EQ(set.Commit(), !fail);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link"));
    EXPECT_EQ(Read(dir / "real"), fail ? "old" : "new");
    if (fail) std::filesystem::remove(dir / "other");
  }
  EXPECT_EQ(Entries(dir), 3);  // real, link, other
  std::filesystem::remove_all(dir);
}

TEST(AtomicWrite, KeepsTheModeAndOwnerOfWhatItReplaces) {
  const auto dir = test::FreshTestFolder("vw-atomic");
  const auto path = dir / "a.project";
  for (mode_t mode : {0600, 0640, 0755, 0444}) {
    ASSERT_TRUE(FileSystem::WriteTextFileAtomic(path.string(), "old"));
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    ASSERT_TRUE(FileSystem::WriteTextFileAtomic(path.string(), "new"));
    EXPECT_EQ(ModeOf(path), mode);
    EXPECT_EQ(Read(path), "new");
    ::chmod(path.c_str(), 0600);
  }
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(path.c_str(), 1234, 5678), 0);
    ASSERT_TRUE(FileSystem::WriteTextFileAtomic(path.string(), "given away"));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
  }
  // A new file has the usual mode of new files.
  const mode_t old = ::umask(027);
  ASSERT_TRUE(FileSystem::WriteTextFileAtomic((dir / "fresh").string(), "x"));
  ::umask(old);
  EXPECT_EQ(ModeOf(dir / "fresh"), 0640u);
  std::filesystem::remove_all(dir);
}

TEST(AtomicWrite, WritesThroughSymbolicLinksInTheTargetsFolder) {
  namespace fs = std::filesystem;
  const auto dir = test::FreshTestFolder("vw-atomic");
  fs::create_directories(dir / "real");
  fs::create_directories(dir / "links");
  const auto target = dir / "real" / "model.project";
  ASSERT_TRUE(FileSystem::WriteTextFileAtomic(target.string(), "old"));
  ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
  fs::create_symlink("../real/model.project", dir / "links" / "a");  // relative
  fs::create_symlink(dir / "links" / "a", dir / "links" / "b");      // a chain, absolute
  {
    AtomicFileWriter w;
    ASSERT_TRUE(w.Open((dir / "links" / "b").string()));
    ASSERT_TRUE(w.Write("new", 3));
    // The temporary file lies beside the file that is replaced, so the rename stays atomic.
    EXPECT_EQ(Temporaries(dir / "real").size(), 1u);
    EXPECT_TRUE(Temporaries(dir / "links").empty());
    ASSERT_TRUE(w.Commit());
  }
  EXPECT_TRUE(fs::is_symlink(dir / "links" / "a"));
  EXPECT_TRUE(fs::is_symlink(dir / "links" / "b"));
  EXPECT_EQ(Read(target), "new");
  EXPECT_EQ(ModeOf(target), 0600u);
  EXPECT_EQ(Entries(dir / "real"), 1);

  // A dangling link makes the file it names; a loop of links is refused.
  fs::create_symlink("../real/new.project", dir / "links" / "dangling");
  ASSERT_TRUE(FileSystem::WriteTextFileAtomic((dir / "links" / "dangling").string(), "made"));
  EXPECT_EQ(Read(dir / "real" / "new.project"), "made");
  fs::create_symlink("loop", dir / "links" / "loop");
  std::string error;
  EXPECT_FALSE(FileSystem::WriteTextFileAtomic((dir / "links" / "loop").string(), "x", &error));
  EXPECT_NE(error.find("symbolic links"), std::string::npos) << error;
  EXPECT_TRUE(Temporaries(dir / "links").empty());
  fs::remove_all(dir);
}

TEST(AtomicWrite, SavesNamesUpToTheFileSystemsLimit) {
  const auto dir = test::FreshTestFolder("vw-atomic");
  for (size_t length : {240u, 250u, 255u}) {
    const std::string name = std::string(length - 8, 'n') + ".project";
    std::string error;
    EXPECT_TRUE(FileSystem::WriteTextFileAtomic((dir / name).string(), "x", &error))
        << length << ": " << error;
    EXPECT_EQ(Read(dir / name), "x");
  }
  EXPECT_EQ(Entries(dir), 3);
  std::filesystem::remove_all(dir);
}

TEST(AtomicWrite, TheNextWriteRemovesWhatAKilledSaveLeft) {
  const auto dir = test::FreshTestFolder("vw-atomic");
  const auto path = dir / "big.project";
  ASSERT_TRUE(FileSystem::WriteTextFileAtomic(path.string(), "old"));
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Half-way through a large save when the kill comes.
    AtomicFileWriter w;
    const std::string block(1 << 20, 'v');
    const bool open = w.Open(path.string()) && w.Write(block.data(), block.size());
    const char note = open ? 'y' : 'n';
    if (::write(ready[1], &note, 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  char note = 0;
  ASSERT_EQ(::read(ready[0], &note, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  ASSERT_EQ(note, 'y');
  const std::vector<std::string> left = Temporaries(dir);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(Read(path), "old");
  EXPECT_LE(left[0].size(), 28u);

  // Files that are not litter of a dead save: other names, a folder, a live writer's file.
  const std::string aliveName = ".vw-1-0badcafe.tmp";  // process 1 runs as long as the system
  const std::string keep[] = {"big.project.tmp-12-345678", ".vw-notes.tmp", aliveName,
                              ".vw-" + std::to_string(child) + "-0000000G.tmp"};
  for (const std::string& name : keep) {
    ASSERT_TRUE(FileSystem::WriteTextFileAtomic((dir / name).string(), "keep"));
    Age(dir / name);
  }
  const std::string folderName = ".vw-" + std::to_string(child) + "-01234567.tmp";
  std::filesystem::create_directory(dir / folderName);
  Age(dir / folderName);

  // Not older than this process: it might belong to a save that began after it.
  ASSERT_TRUE(FileSystem::WriteTextFileAtomic((dir / "other").string(), "x"));
  EXPECT_TRUE(std::filesystem::exists(dir / left[0]));
  Age(dir / left[0]);
  ASSERT_TRUE(FileSystem::WriteTextFileAtomic((dir / "other").string(), "y"));
  EXPECT_FALSE(std::filesystem::exists(dir / left[0]));
  for (const std::string& name : keep) EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
  EXPECT_TRUE(std::filesystem::is_directory(dir / folderName));
  EXPECT_EQ(Read(path), "old");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vw
