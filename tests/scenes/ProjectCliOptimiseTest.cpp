// `voxelwright convert IN.project OUT.stl --optimise`: the model welded and simplified into a
// binary STL that admesh finds closed, with the model's volume and nothing to fix.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <regex>
#include <sstream>

#include "CliFixture.h"
#include "engine/FileSystem.h"
#include "projects/ProjectCodec.h"
#include "scenes/ProjectCli.h"
#include "support/RunCommand.h"

namespace vw {
namespace {

double AdmeshFigure(const std::string& report, const std::string& label) {
  std::smatch m;
  if (!std::regex_search(report, m, std::regex(label + R"(\s*:\s*(-?[0-9.eE+-]+))"))) return -1;
  return std::stod(m[1]);
}

class ProjectCliOptimiseTest : public CliFixture {
 protected:
  // A project of boxes given as {x0, y0, z0, sx, sy, sz}, all in one chunk record (opening
  // places every voxel by its own position).
  void WriteBoxes(const char* name, const std::vector<std::array<int, 6>>& boxes) {
    ProjectFile p;
    p.chunks.emplace_back();
    for (const auto& b : boxes)
      for (int x = 0; x < b[3]; ++x)
        for (int y = 0; y < b[4]; ++y)
          for (int z = 0; z < b[5]; ++z)
            p.chunks[0].voxels.push_back(
                {float(b[0] + x), float(b[1] + y), float(b[2] + z), 0.8f, 0.8f, 0.8f});
    ASSERT_TRUE(FileSystem::WriteFileAtomic(Path(name), ProjectCodec::Write(p, "x")));
  }
};

TEST_F(ProjectCliOptimiseTest, FlatAreasBecomeFewTrianglesAndTheSurfaceStaysClosed) {
  struct Case {
    const char* name;
    std::vector<std::array<int, 6>> boxes;
    int facets, parts, voxels;
  } cases[] = {
      // 30 x 3 x 4 across three chunks: 12 triangles instead of 2 * 2 * (90 + 120 + 12).
      {"bar", {{-8, 0, 0, 30, 3, 4}}, 12, 1, 360},
      {"two blocks", {{-9, 0, 0, 3, 2, 2}, {6, 5, 6, 2, 2, 2}}, 24, 2, 20},
      // An L of two boxes: its concave edge and the six corners around it stay.
      {"L", {{0, 0, 0, 20, 2, 3}, {0, 2, 0, 3, 10, 3}}, -1, 1, 120 + 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBoxes("model.project", c.boxes);
    ASSERT_EQ(Run({"convert", Path("model.project"), Path("model.stl"), "--optimise"}), 0) << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(std::filesystem::exists(Path("model.project.stl")));
    CommandResult admesh = RunCommand("admesh '" + Path("model.stl") + "'");
    ASSERT_EQ(admesh.status, 0) << admesh.output;
    if (c.facets > 0) {
      EXPECT_EQ(AdmeshFigure(admesh.output, "Number of facets"), c.facets) << admesh.output;
    }
    EXPECT_LT(AdmeshFigure(admesh.output, "Number of facets"), 40) << admesh.output;
    EXPECT_EQ(AdmeshFigure(admesh.output, "Number of parts"), c.parts) << admesh.output;
    EXPECT_NEAR(AdmeshFigure(admesh.output, "Volume"), c.voxels, 1e-3) << admesh.output;
    for (const char* fix :
         {"Facets reversed", "Backwards edges", "Normals fixed", "Edges fixed", "Total disconnected facets",
          "Facets removed", "Facets added", "Degenerate facets"}) {
      EXPECT_EQ(AdmeshFigure(admesh.output, fix), 0) << fix << "\n" << admesh.output;
    }
  }
}

// Without the option an ".stl" output is the editor's own export: every exposed face as two
// triangles, closed, and no project written beside it.
TEST_F(ProjectCliOptimiseTest, PlainStlOutputIsTheEditorsExport) {
  WriteBoxes("model.project", {{-8, 0, 0, 30, 3, 4}});
  // The export names its file as the editor does: the extension becomes ".stl".
  for (auto [given, written] : {std::pair{"plain.stl", "plain.stl"}, {"PLAIN2.STL", "PLAIN2.stl"}}) {
    SCOPED_TRACE(given);
    ASSERT_EQ(Run({"convert", Path("model.project"), Path(given)}), 0) << err.str();
    CommandResult admesh = RunCommand("admesh '" + Path(written) + "'");
    ASSERT_EQ(admesh.status, 0) << admesh.output;
    EXPECT_EQ(AdmeshFigure(admesh.output, "Number of facets"), 2 * 2 * (90 + 120 + 12)) << admesh.output;
    EXPECT_EQ(AdmeshFigure(admesh.output, "Number of parts"), 1) << admesh.output;
    EXPECT_NEAR(AdmeshFigure(admesh.output, "Volume"), 360, 1e-2) << admesh.output;
  }
  EXPECT_FALSE(std::filesystem::exists(Path("plain.project")));
  EXPECT_NE(Run({"convert", Path("model.project"), Path("no/such/dir/x.stl")}), 0);
  EXPECT_NE(err.str().find("cannot write"), std::string::npos) << err.str();
}

// An ".obj" output is the textured export: the three files side by side, readable by assimp.
TEST_F(ProjectCliOptimiseTest, ObjOutputIsTheTexturedExport) {
  WriteBoxes("model.project", {{0, 0, 0, 2, 1, 1}});
  ASSERT_EQ(Run({"convert", Path("model.project"), Path("model.obj")}), 0) << err.str();
  for (const char* name : {"model.obj", "model.mtl", "model.png"})
    EXPECT_TRUE(std::filesystem::exists(Path(name))) << name;
  CommandResult info = RunCommand("assimp info '" + Path("model.obj") + "'");
  ASSERT_EQ(info.status, 0) << info.output;
  // Two voxels side by side: ten exposed faces, two triangles each, one material.
  EXPECT_EQ(AdmeshFigure(info.output, "Faces"), 20) << info.output;
  EXPECT_EQ(AdmeshFigure(info.output, "Materials"), 1) << info.output;
  EXPECT_NE(Run({"convert", Path("model.project"), Path("no/such/dir/x.obj")}), 0);
  EXPECT_NE(err.str().find("cannot write"), std::string::npos) << err.str();
}

TEST_F(ProjectCliOptimiseTest, FailuresGiveAMessageAndAStatus) {
  WriteBoxes("model.project", {{0, 0, 0, 2, 2, 2}});
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* fragment;
  };
  const Case cases[] = {
      {"missing input",
       {"convert", Path("nothing.project"), Path("x.stl"), "--optimise"},
       1,
       "no such project file"},
      {"unwritable",
       {"convert", Path("model.project"), Path("no/such/dir/x.stl"), "--optimise"},
       1,
       "cannot write"},
      {"unknown option", {"convert", Path("model.project"), Path("x.stl"), "--optimize"}, 2, "usage"},
      {"option first", {"convert", "--optimise", Path("model.project"), Path("x.stl")}, 2, "usage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(c.args), c.status);
    EXPECT_NE(err.str().find(c.fragment), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
  }
  EXPECT_FALSE(std::filesystem::exists(Path("x.stl")));
}

}  // namespace
}  // namespace vw
