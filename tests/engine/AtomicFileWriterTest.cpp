#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/AtomicFileWriter.h"
#include "engine/FileSystem.h"

namespace vw {
namespace {

TEST(AtomicFileWriter, ReplacesOnlyOnCommit) {
  auto dir = std::filesystem::temp_directory_path() / ("vw-afw-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "a.bin").string();
  ASSERT_TRUE(FileSystem::WriteTextFileAtomic(path, "old"));
  std::string text;
  {
    AtomicFileWriter w;
    ASSERT_TRUE(w.Open(path));
    ASSERT_TRUE(w.Write("ne", 2));
    // Abandoned before Commit: the old file stays and the temporary goes.
  }
  ASSERT_TRUE(FileSystem::ReadTextFile(path, text));
  EXPECT_EQ(text, "old");
  {
    AtomicFileWriter w;
    ASSERT_TRUE(w.Open(path));
    ASSERT_TRUE(w.Write("ne", 2));
    ASSERT_TRUE(w.Write("w", 1));
    ASSERT_TRUE(w.Commit());
    EXPECT_FALSE(w.Write("x", 1));  // closed after Commit
  }
  ASSERT_TRUE(FileSystem::ReadTextFile(path, text));
  EXPECT_EQ(text, "new");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()),
            1);

  AtomicFileWriter missing;
  std::string error;
  EXPECT_FALSE(missing.Open((dir / "no" / "b.bin").string(), &error));
  EXPECT_NE(error.find("cannot write"), std::string::npos);
  EXPECT_FALSE(missing.Commit());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vw
