// An empty folder of the running test's own (its process and name), for files a test writes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace vw::test {

inline std::filesystem::path FreshTestFolder(const std::string& prefix) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       (prefix + "-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace vw::test
