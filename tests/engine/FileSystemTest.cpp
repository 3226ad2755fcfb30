#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "engine/FileSystem.h"

namespace vw {
namespace {

TEST(FileSystem, AtomicWriteReplacesAndFailureKeepsOldFile) {
  auto dir = std::filesystem::temp_directory_path() / ("vw-fs-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "a.bin").string();
  ASSERT_TRUE(FileSystem::WriteTextFileAtomic(path, "first"));
  ASSERT_TRUE(FileSystem::WriteTextFileAtomic(path, "second"));
  std::string text;
  ASSERT_TRUE(FileSystem::ReadTextFile(path, text));
  EXPECT_EQ(text, "second");

  std::string error;
  EXPECT_FALSE(FileSystem::WriteTextFileAtomic((dir / "missing" / "b.bin").string(), "x", &error));
  EXPECT_NE(error.find("cannot write"), std::string::npos);
  // A folder without write permission: the old file survives (root ignores permissions).
  if (::geteuid() != 0) {
    ::chmod(dir.c_str(), 0500);
    EXPECT_FALSE(FileSystem::WriteTextFileAtomic(path, "third"));
    ::chmod(dir.c_str(), 0700);
    ASSERT_TRUE(FileSystem::ReadTextFile(path, text));
    EXPECT_EQ(text, "second");
  }
  std::vector<std::string> folders, files;
  ASSERT_TRUE(FileSystem::ListDirectory(dir.string(), folders, files));
  EXPECT_EQ(files, std::vector<std::string>{"a.bin"});  // no temporary left behind
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(FileSystem::ReadFile(path, bytes, &error, 3));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vw
