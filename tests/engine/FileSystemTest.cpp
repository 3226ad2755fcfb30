#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/FileSystem.h"
#include "support/TestFolder.h"

namespace vw {
namespace {

TEST(FileSystem, ReadFileRefusesAFileOverItsLimit) {
  const auto dir = test::FreshTestFolder("vw-fs");
  const std::string path = (dir / "a.bin").string();
  ASSERT_TRUE(FileSystem::WriteTextFileAtomic(path, "four"));
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_FALSE(FileSystem::ReadFile(path, bytes, &error, 3));
  EXPECT_NE(error.find("too large"), std::string::npos) << error;
  EXPECT_TRUE(bytes.empty());
  ASSERT_TRUE(FileSystem::ReadFile(path, bytes, &error, 4));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "four");
  std::filesystem::remove_all(dir);
}

// Each is refused at once by what it is (a FIFO without a writer would block a plain read, a
// device would be read up to the limit), and a link is judged by what it names.
TEST(FileSystem, ReadFileTakesRegularFilesOnly) {
  const auto dir = test::FreshTestFolder("vw-fs");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(dir / "recent.dat");
  std::filesystem::create_symlink("/dev/zero", dir / "zero");
  std::filesystem::create_symlink("recent.dat", dir / "link-to-folder");
  struct Case {
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {"fifo", "it is a FIFO (named pipe), not a file"},
      {"recent.dat", "it is a folder, not a file"},
      {"link-to-folder", "it is a folder, not a file"},
      {"zero", "it is a device, not a file"},
      {"missing", "cannot open"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes{1, 2};
    std::string error, text;
    EXPECT_FALSE(FileSystem::ReadFile((dir / c.name).string(), bytes, &error)) << c.name;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(bytes.size(), 2u) << c.name;
    EXPECT_FALSE(FileSystem::ReadTextFile((dir / c.name).string(), text)) << c.name;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vw
