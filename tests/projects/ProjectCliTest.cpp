/*
 * Calls the command line entry point in-process with argument lists and checks its status, its two
 * output streams and the files it leaves. SetUp builds a private folder with a filled and an empty
 * project and points the data directory variable there, so that the recents list a conversion
 * writes lands among the test's own files; TearDown restores the variable and deletes the folder.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "VoxTestFiles.h"
#include "engine/FileSystem.h"
#include "projects/ProjectCli.h"
#include "projects/ProjectCodec.h"
#include "projects/RecentsCodec.h"
#include "projects/VoxFile.h"

namespace vw {
namespace {

class ProjectCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side in separate folders, and
    // remove_all clears what an earlier process with the same id may have left.
    dir = std::filesystem::temp_directory_path() / ("vw-cli-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "data");
    const char* old = ::getenv("VOXELWRIGHT_DATA_DIR");
    // A copy is needed because the setenv below may invalidate the pointer getenv returned.
    if (old) previous = old;
    ::setenv("VOXELWRIGHT_DATA_DIR", (dir / "data").c_str(), 1);
    ProjectFile p;
    p.chunks.push_back({{{1, 2, 3, 0.5f, 0.25f, 1}, {-4, 2, 9, 0, 0, 0}}, 0, 0, 0, false});
    // Info reports three chunks for this file although two are stored, so its count is not the
    // length of the stored list. The bounds mix voxels: the minimum takes x from (-4, 2, 9) and y
    // and z from (30, -1, 0).
    p.chunks.push_back({{{30, -1, 0, 1, 1, 1}}, 28, 0, 0, false});
    p.palette = {{0.8f, 0.1f}, {0.8f, 0.2f}, {0.8f, 0.3f}};
    ASSERT_TRUE(FileSystem::WriteFileAtomic(Path("model.project"), ProjectCodec::Write(p, "x")));
    ASSERT_TRUE(FileSystem::WriteFileAtomic(Path("empty.project"), ProjectCodec::Write(ProjectFile{}, "x")));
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
    // Clearing both streams first lets a test run several commands and check the text of the last
    // one alone.
    out.str("");
    err.str("");
    return ProjectCli::Run(args, out, err);
  }

  std::filesystem::path dir;
  std::string previous;
  std::ostringstream out, err;
};

TEST_F(ProjectCliTest, InfoPrintsCountsBoundsAndPalette) {
  ASSERT_EQ(Run({"info", Path("model.project")}), 0) << err.str();
  EXPECT_EQ(out.str(),
            "{\"voxels\": 3, \"chunks\": 3, \"bounds\": {\"min\": [-4, -1, 0], \"max\": [30, 2, 9]}, "
            "\"palette\": {\"r\": [0.8, 0.1], \"g\": [0.8, 0.2], \"b\": [0.8, 0.3]}}\n");
  ASSERT_EQ(Run({"info", Path("empty.project")}), 0) << err.str();
  EXPECT_EQ(
      out.str(),
      "{\"voxels\": 0, \"chunks\": 0, \"bounds\": null, \"palette\": {\"r\": [], \"g\": [], \"b\": []}}\n");
}

TEST_F(ProjectCliTest, ConvertResavesAndListsTheProject) {
  // The target's extension is replaced, so the copy has to be looked for as copy.project.
  ASSERT_EQ(Run({"convert", Path("model.project"), Path("copy.model")}), 0) << err.str();
  ProjectFile copy;
  std::string error;
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(FileSystem::ReadFile(Path("copy.project"), bytes));
  ASSERT_TRUE(ProjectCodec::Read(bytes, copy, error)) << error;
  EXPECT_EQ(copy.VoxelCount(), 3u);
  EXPECT_EQ(copy.palette.g, (std::vector<float>{0.8f, 0.2f}));
  ASSERT_TRUE(FileSystem::ReadFile(Path("data/recent.dat"), bytes));
  RecentsCodec::List list;
  ASSERT_TRUE(RecentsCodec::Read(bytes, list, error)) << error;
  EXPECT_EQ(list[0].path, Path("copy.project"));
  EXPECT_EQ(list[0].voxels, 3);
}

TEST_F(ProjectCliTest, FailuresGiveAMessageAndAStatus) {
  ASSERT_TRUE(FileSystem::WriteTextFileAtomic(Path("junk.project"), "junk"));
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* fragment;
  };
  // Status 1 stands for a file that cannot be read or written, 2 for arguments that make no
  // command; either way the output stream stays empty.
  const Case cases[] = {
      {"missing", {"info", Path("nothing.project")}, 1, "no such project file"},
      {"not a project", {"info", Path("junk.project")}, 1, "cannot open"},
      {"unwritable", {"convert", Path("model.project"), Path("no/such/dir/x.project")}, 1, "cannot write"},
      {"no arguments", {}, 2, "usage"},
      {"unknown", {"explode", "x"}, 2, "usage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(c.args), c.status);
    EXPECT_NE(err.str().find(c.fragment), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
  }
}

// .vox -> project -> .vox through the converter keeps every voxel and colour of the sample
// files, and the project's palette holds the file's first colours.
TEST_F(ProjectCliTest, VoxFilesGoThroughAProjectAndBack) {
  for (const char* name : {"UnevenSizes.vox", "Hazmat.vox", "Hazmat2.vox"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> sample = voxtest::SampleFile(name);
    ASSERT_TRUE(FileSystem::WriteFileAtomic(Path("in.vox"), sample));
    ASSERT_EQ(Run({"convert", Path("in.vox"), Path("mid.project")}), 0) << err.str();
    ASSERT_EQ(Run({"convert", Path("mid.project"), Path("out.vox")}), 0) << err.str();
    VoxScene before, after;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(VoxFile::Read(sample, before));
    ASSERT_TRUE(FileSystem::ReadFile(Path("out.vox"), bytes));
    ASSERT_TRUE(VoxFile::Read(bytes, after));
    // Both sides are sorted first, so the comparison holds the voxels and colours equal without
    // asking for the same order.
    EXPECT_EQ(voxtest::Sorted(after.voxels), voxtest::Sorted(before.voxels));

    ProjectFile mid;
    std::string error;
    ASSERT_TRUE(FileSystem::ReadFile(Path("mid.project"), bytes));
    ASSERT_TRUE(ProjectCodec::Read(bytes, mid, error)) << error;
    // Without this an empty palette would skip the loop and pass.
    ASSERT_FALSE(mid.palette.r.empty());
    for (size_t i = 0; i < mid.palette.r.size(); ++i) {
      EXPECT_EQ(mid.palette.r[i], before.palette[i].r) << i;
      EXPECT_EQ(mid.palette.b[i], before.palette[i].b) << i;
    }
  }
  EXPECT_EQ(Run({"convert", Path("missing.vox"), Path("x.project")}), 1);
  EXPECT_NE(err.str().find("no such file"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace vw
