// The command line run in-process, in a temporary folder that is also the data folder's
// parent, so recents and settings written by a command stay in the test's own files.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "scenes/ProjectCli.h"

namespace vw {

class CliFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("vw-cli-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "data");
    if (const char* old = ::getenv("VOXELWRIGHT_DATA_DIR")) previous = old;
    ::setenv("VOXELWRIGHT_DATA_DIR", (dir / "data").c_str(), 1);
  }
  void TearDown() override {
    if (previous.empty()) {
      ::unsetenv("VOXELWRIGHT_DATA_DIR");
    } else {
      ::setenv("VOXELWRIGHT_DATA_DIR", previous.c_str(), 1);
    }
    std::filesystem::remove_all(dir);
  }
  std::string Path(const char* name) { return (dir / name).string(); }
  int Run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    return ProjectCli::Run(args, out, err);
  }

  std::filesystem::path dir;
  std::string previous;
  std::ostringstream out, err;
};

}  // namespace vw
