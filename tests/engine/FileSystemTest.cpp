#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vw
