#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <tuple>

#include "CliFixture.h"
#include "engine/FileSystem.h"
#include "engine/Settings.h"
#include "projects/ProjectCodec.h"
#include "projects/RecentsCodec.h"
#include "projects/VoxFile.h"
#include "projects/VoxTestFiles.h"
#include "scenes/ProjectCli.h"
#include "shell/SettingsFile.h"
#include "support/RunCommand.h"
#include "uniteditor/UnitProjectCodec.h"

namespace vw {
namespace {

// The vertex positions of a mesh file as assimp reads it, in the file's own frame.
std::vector<Vector3> AssimpPositions(const std::string& file, const std::string& dump) {
  CommandResult r = RunCommand("assimp dump '" + file + "' '" + dump + "'");
  EXPECT_EQ(r.status, 0) << r.output;
  std::ifstream in(dump);
  std::string line;
  std::vector<Vector3> points;
  while (std::getline(in, line)) {
    if (line.find("<Positions") == std::string::npos) continue;
    const size_t n = std::stoul(line.substr(line.find("num=\"") + 5));
    for (size_t i = 0; i < n; ++i) {
      Vector3 p;
      in >> p.x >> p.y >> p.z;
      points.push_back(p);
    }
  }
  return points;
}

// +1 when the arms of a tripod (arms of 1, 2 and 3 voxels from one corner voxel) run along a
// right-handed set of directions in the file's frame, -1 for a mirror image.
int TripodHandedness(const std::vector<Vector3>& points) {
  if (points.empty()) return 0;
  int axisOfArm[4] = {-1, -1, -1, -1}, sign[3] = {0, 0, 0};
  for (int a = 0; a < 3; ++a) {
    float lo = points[0][a], hi = lo;
    for (const Vector3& p : points) lo = std::min(lo, p[a]), hi = std::max(hi, p[a]);
    // The corner voxel's end is where the other two arms lie too: most points are near it.
    int nearLo = 0, nearHi = 0;
    for (const Vector3& p : points) {
      nearLo += p[a] <= lo + 1.01f;
      nearHi += p[a] >= hi - 1.01f;
    }
    sign[a] = nearLo > nearHi ? 1 : -1;
    const int arm = static_cast<int>(std::lround(hi - lo)) - 1;
    if (arm < 1 || arm > 3) return 0;
    axisOfArm[arm] = a;
  }
  int m[3][3] = {};
  for (int arm = 1; arm <= 3; ++arm) {
    if (axisOfArm[arm] < 0) return 0;
    m[axisOfArm[arm]][arm - 1] = sign[axisOfArm[arm]];
  }
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
         m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// A statistic of `prusa-slicer --info` ("manifold = yes", "volume = 24.000000").
std::string SlicerInfo(const std::string& report, const std::string& key) {
  std::smatch m;
  if (!std::regex_search(report, m, std::regex(key + R"(\s*=\s*(\S+))"))) return "";
  return m[1];
}

// A project of the given voxels, all in the chunk at the origin.
void WriteProject(const std::string& path, const std::vector<std::array<float, 3>>& cells) {
  ProjectFile p;
  ProjectFile::Chunk chunk{{}, 0, 0, 0, false};
  for (const auto& c : cells) chunk.voxels.push_back({c[0], c[1], c[2], 0.9f, 0.4f, 0.1f});
  p.chunks.push_back(chunk);
  ASSERT_TRUE(FileSystem::WriteFileAtomic(path, ProjectCodec::Write(p, "x")));
}

class ProjectCliTest : public CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    ProjectFile p;
    p.chunks.push_back({{{1, 2, 3, 0.5f, 0.25f, 1}, {-4, 2, 9, 0, 0, 0}}, 0, 0, 0, false});
    p.chunks.push_back({{{30, -1, 0, 1, 1, 1}}, 28, 0, 0, false});
    p.palette = {{0.8f, 0.1f}, {0.8f, 0.2f}, {0.8f, 0.3f}};
    ASSERT_TRUE(FileSystem::WriteFileAtomic(Path("model.project"), ProjectCodec::Write(p, "x")));
    ASSERT_TRUE(FileSystem::WriteFileAtomic(Path("empty.project"), ProjectCodec::Write(ProjectFile{}, "x")));
  }
};

TEST_F(ProjectCliTest, InfoPrintsCountsBoundsAndPalette) {
  ASSERT_EQ(Run({"info", Path("model.project")}), 0) << err.str();
  EXPECT_EQ(out.str(),
            "{\"voxels\": 3, \"chunks\": 3, \"bounds\": {\"min\": [-4, -1, 0], \"max\": [30, 2, 9]}, "
            "\"palette\": {\"r\": [0.8, 0.1], \"g\": [0.8, 0.2], \"b\": [0.8, 0.3]}, \"warnings\": []}\n");
  ASSERT_EQ(Run({"info", Path("empty.project")}), 0) << err.str();
  EXPECT_EQ(
      out.str(),
      "{\"voxels\": 0, \"chunks\": 0, \"bounds\": null, \"palette\": {\"r\": [], \"g\": [], \"b\": []}, "
      "\"warnings\": []}\n");
}

TEST_F(ProjectCliTest, ConvertResavesAndListsTheProject) {
  ASSERT_EQ(Run({"convert", Path("model.project"), Path("copy")}), 0) << err.str();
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

// Every export of a model over three chunks, byte for byte as recorded in the fixtures: chunk
// order, joining, every number's text and the glTF and 3MF layouts stay as they are.
TEST_F(ProjectCliTest, ExportsKeepTheirRecordedBytes) {
  for (const char* name : {"model.stl", "model.obj", "model.glb", "model.3mf"})
    ASSERT_EQ(Run({"convert", Path("model.project"), Path(name)}), 0) << name << ": " << err.str();
  for (const char* name : {"model.stl", "model.obj", "model.mtl", "model.png", "model.glb", "model.3mf"}) {
    std::vector<uint8_t> written, recorded;
    ASSERT_TRUE(FileSystem::ReadFile(Path(name), written)) << name;
    ASSERT_TRUE(FileSystem::ReadFile(std::string(VW_FIXTURES_DIR "/export/three-chunks/") + name, recorded))
        << name;
    EXPECT_EQ(written, recorded) << name;
  }
}

// A tripod with arms of 1, 2 and 3 voxels along +x, +y and +z of a .vox file (right-handed)
// keeps its handedness in every mesh file, as assimp reads them: the OBJ is turned into its
// reader's frame, never mirrored.
TEST_F(ProjectCliTest, ExportsKeepTheModelsHandedness) {
  ASSERT_TRUE(
      FileSystem::WriteFileAtomic(Path("tripod.vox"), voxtest::File({voxtest::Model(4, 4, 4,
                                                                                    {{0, 0, 0, 1},
                                                                                     {1, 0, 0, 1},
                                                                                     {0, 1, 0, 1},
                                                                                     {0, 2, 0, 1},
                                                                                     {0, 0, 1, 1},
                                                                                     {0, 0, 2, 1},
                                                                                     {0, 0, 3, 1}})})));
  for (const char* out : {"tripod.stl", "tripod.obj"}) {
    SCOPED_TRACE(out);
    ASSERT_EQ(Run({"convert", Path("tripod.vox"), Path(out)}), 0) << err.str();
    const std::vector<Vector3> points = AssimpPositions(Path(out), Path("tripod.assxml"));
    EXPECT_EQ(points.size(), 3u * 2 * (7 * 6 - 2 * 6));  // a point per triangle corner
    EXPECT_EQ(TripodHandedness(points), 1);
  }
}

// PrusaSlicer reads the STL and the 3MF of a box as one closed part of the box's volume (the
// 3MF at the settings' voxel size), and slices it to G-code.
TEST_F(ProjectCliTest, PrusaSlicerReadsTheStlAnd3mf) {
  std::vector<std::array<float, 3>> box;
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 2; ++y)
      for (int z = 0; z < 4; ++z) box.push_back({float(x), float(y), float(z)});
  WriteProject(Path("box.project"), box);
  Settings settings;
  settings.printVoxelSize = 2;
  ASSERT_TRUE(FileSystem::WriteTextFileAtomic(Path("data/.settings"), SettingsFile::Format(settings)));
  const struct {
    const char* file;
    double volume;
  } cases[] = {{"box.stl", 24}, {"box.3mf", 24 * 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_EQ(Run({"convert", Path("box.project"), Path(c.file)}), 0) << err.str();
    CommandResult r = RunCommand("prusa-slicer --info '" + Path(c.file) + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(SlicerInfo(r.output, "manifold"), "yes") << r.output;
    EXPECT_EQ(SlicerInfo(r.output, "number_of_parts"), "1") << r.output;
    EXPECT_NEAR(std::stod(SlicerInfo(r.output, "volume")), c.volume, 1e-3) << r.output;
  }
  CommandResult slice = RunCommand("prusa-slicer --export-gcode --output '" + Path("box.gcode") + "' '" +
                                   Path("box.3mf") + "'");
  ASSERT_EQ(slice.status, 0) << slice.output;
  std::string gcode;
  ASSERT_TRUE(FileSystem::ReadTextFile(Path("box.gcode"), gcode));
  EXPECT_NE(gcode.find("\nG1 "), std::string::npos);
}

// Two voxels that share only an edge: check names the contact and the loose part, and
// PrusaSlicer reads the STL in as many parts as check counts.
TEST_F(ProjectCliTest, CheckReportsContactsAndLooseParts) {
  WriteProject(Path("edge.project"), {{0, 0, 0}, {1, 1, 0}, {3, 0, 0}, {4, 1, 1}, {4, 2, 1}});
  ASSERT_EQ(Run({"check", Path("edge.project")}), 0) << err.str();
  EXPECT_EQ(
      out.str(),
      "{\"voxels\": 5, \"voxel_size_mm\": 1, \"size_mm\": [5, 2, 3], \"parts\": 4, "
      "\"loose_parts\": [{\"voxels\": 1, \"lowest\": [1, 1, 0]}, {\"voxels\": 2, \"lowest\": [4, 1, 1]}], "
      "\"edge_contacts\": [{\"at\": [0.5, 0.5, 0], \"voxels\": [[0, 0, 0], [1, 1, 0]]}], "
      "\"corner_contacts\": [{\"at\": [3.5, 0.5, 0.5], \"voxels\": [[3, 0, 0], [4, 1, 1]]}], "
      "\"pinches\": [], \"closed\": true, \"manifold\": false, \"warnings\": []}\n");
  EXPECT_TRUE(nlohmann::json::accept(out.str()));
  ASSERT_EQ(Run({"convert", Path("edge.project"), Path("edge.stl")}), 0) << err.str();
  CommandResult r = RunCommand("prusa-slicer --info '" + Path("edge.stl") + "'");
  EXPECT_EQ(SlicerInfo(r.output, "number_of_parts"), "4") << r.output;
  EXPECT_EQ(Run({"check", Path("missing.project")}), 1);
}

TEST_F(ProjectCliTest, FailuresGiveAMessageAndAStatus) {
  ASSERT_TRUE(FileSystem::WriteTextFileAtomic(Path("junk.project"), "junk"));
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* fragment;
  };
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

// A kind that is not in the table is refused before anything is read or written, with the
// kinds that would do.
TEST_F(ProjectCliTest, UnknownKindsAreRefusedWithTheKnownOnes) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* fragment;
  };
  const Case cases[] = {
      {"unknown output",
       {"convert", Path("model.project"), Path("x.fbx")},
       "it writes .project, .vox, .stl, .obj, .glb, .3mf\n"},
      {"an extension of no kind", {"convert", Path("model.project"), Path("x.model")}, "not a kind of file"},
      {"an input of no kind", {"convert", Path("model.txt"), Path("x.project")}, "it reads .project, .vox\n"},
      {"a written-only input", {"info", Path("model.stl")}, "it reads .project, .vox\n"},
      {"optimised to another kind",
       {"convert", Path("model.project"), Path("x.obj"), "--optimise"},
       ".stl only"},
  };
  ASSERT_TRUE(FileSystem::WriteTextFileAtomic(Path("model.txt"), "text"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(c.args), 2);
    EXPECT_NE(err.str().find(c.fragment), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
  }
  for (const char* name : {"x.fbx", "x.model", "x.project", "x.obj", "x.stl", "data/recent.dat"})
    EXPECT_FALSE(std::filesystem::exists(Path(name))) << name;
}

// Whatever numbers a file holds, info answers with JSON that a strict parser takes: NaN and
// the infinities become null and are named in "warnings", and the voxels that opening had to
// leave out are counted there and on stderr.
TEST_F(ProjectCliTest, InfoIsValidJsonWhateverTheFileHolds) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  ProjectFile p;
  p.chunks.push_back(
      {{{1, 2, 3, 0.5f, 0.25f, 1}, {nan, 0, 0, 1, 1, 1}, {1, 2, 3, 0, 0, 0}, {0, inf, 0, 1, 1, 1}},
       0,
       0,
       0,
       false});
  p.palette = {{nan, inf}, {0.5f, -inf}, {0, 1}};
  ASSERT_TRUE(FileSystem::WriteFileAtomic(Path("odd.project"), ProjectCodec::Write(p, "x")));
  ASSERT_EQ(Run({"info", Path("odd.project")}), 0) << err.str();
  const nlohmann::json json = nlohmann::json::parse(out.str(), nullptr, false);
  ASSERT_FALSE(json.is_discarded()) << out.str();
  EXPECT_EQ(json["voxels"], 1);
  EXPECT_EQ(json["bounds"]["min"], nlohmann::json::parse("[1, 2, 3]"));
  EXPECT_EQ(json["palette"]["r"], nlohmann::json::parse("[null, null]"));
  EXPECT_EQ(json["palette"]["g"], nlohmann::json::parse("[0.5, null]"));
  ASSERT_EQ(json["warnings"].size(), 2u) << out.str();
  EXPECT_EQ(json["warnings"][0],
            "Opened odd.project without 3 of its voxels: 2 at positions that are not numbers, 1 repeating "
            "another voxel's position");
  EXPECT_EQ(json["warnings"][1], "palette: 3 values are not a finite number, given as null");
  EXPECT_NE(err.str().find("voxelwright: Opened odd.project without 3 of its voxels"), std::string::npos)
      << err.str();
}

// info counts the file's voxels without opening a world where it can; what it tells is what
// the opened world holds, as convert saves it: its voxels, chunks and bounds (to the sign of
// a zero), and what opening left out.
TEST_F(ProjectCliTest, InfoTellsWhatTheOpenedWorldHolds) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  using Cells = std::vector<std::array<float, 3>>;
  const std::pair<const char*, Cells> cases[] = {
      {"chunk borders", {{7, 7, 7}, {8, -7, 0}, {-8, 21, 20}, {-21, -22, 6}, {-7, 0, 14}}},
      {"repeats and no numbers", {{1, 2, 3}, {nan, 0, 0}, {1, 2, 3}, {1, 2, 4}, {-3, 0, 0}, {1, 2, 3}}},
      {"far", {{600000, 0, 0}, {0, 0, 0}, {-2, 0, 0}}},
      {"between cells", {{1.5f, 0, 0}, {1.5f, 0, 0}, {2, 0, 0}, {-0.25f, 0, 0}}},
      // in another chunk than the zero after it: the world's order of chunks differs from the file's
      {"negative zero", {{5, 0, 0}, {-0.0f, 20, 0}, {0, 1, 0}}},
  };
  auto text = [](float f) {
    char buf[32];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, f).ptr);
  };
  for (const auto& [name, cells] : cases) {
    SCOPED_TRACE(name);
    WriteProject(Path("in.project"), cells);
    ASSERT_EQ(Run({"convert", Path("in.project"), Path("out.project")}), 0) << err.str();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(FileSystem::ReadFile(Path("out.project"), bytes));
    ProjectFile world;
    std::string error;
    ASSERT_TRUE(ProjectCodec::Read(bytes, world, error)) << error;
    Vector3 min, max;
    bool any = false;
    for (const ProjectFile::Chunk& c : world.chunks)
      for (const ProjectFile::Voxel& v : c.voxels) {
        const Vector3 p(v.x, v.y, v.z);
        min = any ? Vector3(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)) : p;
        max = any ? Vector3(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)) : p;
        any = true;
      }
    const size_t left = cells.size() - world.VoxelCount();
    ASSERT_EQ(Run({"info", Path("in.project")}), 0) << err.str();
    EXPECT_EQ(out.str().substr(0, out.str().find(", \"palette\"")),
              "{\"voxels\": " + std::to_string(world.VoxelCount()) +
                  ", \"chunks\": " + std::to_string(world.chunks.size()) + ", \"bounds\": {\"min\": [" +
                  text(min.x) + ", " + text(min.y) + ", " + text(min.z) + "], \"max\": [" + text(max.x) +
                  ", " + text(max.y) + ", " + text(max.z) + "]}");
    EXPECT_EQ(out.str().find("without " + std::to_string(left) + " of its voxels") != std::string::npos,
              left > 0)
        << out.str();
  }
}

// info reads and nothing else: no data folder, no recents, for every kind it reads. Neither
// does an export; saving a project lists it among the recents, as the window does.
TEST_F(ProjectCliTest, OnlyASavedProjectTouchesTheDataFolder) {
  std::filesystem::remove_all(dir / "data");
  Data units;
  units.units = {std::make_shared<Unit>(Vector3(0, 0, 0), Color::White())};
  ASSERT_TRUE(FileSystem::WriteFileAtomic(Path("units.project"), UnitProjectCodec::Write(units, "x")));
  ASSERT_TRUE(FileSystem::WriteFileAtomic(Path("model.vox"), voxtest::SampleFile("Hazmat.vox")));
  for (const char* name : {"model.project", "units.project", "model.vox"}) {
    EXPECT_EQ(Run({"info", Path(name)}), 0) << name << ": " << err.str();
    EXPECT_EQ(Run({"convert", Path(name), Path("export.stl")}), 0) << name << ": " << err.str();
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "data"));
  ASSERT_EQ(Run({"convert", Path("model.project"), Path("copy.project")}), 0) << err.str();
  EXPECT_TRUE(std::filesystem::exists(dir / "data" / "recent.dat"));
}

// What stands at the input's name but is no file is refused at once, and says what it is.
TEST_F(ProjectCliTest, SpecialFilesAreRefusedAtOnce) {
  ASSERT_EQ(::mkfifo(Path("fifo.project").c_str(), 0600), 0);
  std::filesystem::create_directory(Path("folder.project"));
  std::filesystem::create_symlink("/dev/zero", Path("zero.project"));
  struct Case {
    const char* name;
    const char* fragment;
  };
  for (const Case& c : {Case{"fifo.project", "a FIFO (named pipe)"}, Case{"folder.project", "a folder"},
                        Case{"zero.project", "a device"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run({"info", Path(c.name)}), 1);
    EXPECT_NE(err.str().find(c.fragment), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
  }
}

// A unit project beside the voxel ones: three units, one of them red.
class ProjectCliUnitTest : public ProjectCliTest {
 protected:
  void SetUp() override {
    ProjectCliTest::SetUp();
    Data data;
    data.units = {std::make_shared<Unit>(Vector3(0, 0, 0), Color::White()),
                  std::make_shared<Unit>(Vector3(2, 0, 0), Color::Red()),
                  std::make_shared<Unit>(Vector3(2, 4, -2), Color::White())};
    ASSERT_TRUE(FileSystem::WriteFileAtomic(Path("units.project"), UnitProjectCodec::Write(data, "x")));
  }
  static Data Read(const std::string& path) {
    std::vector<uint8_t> bytes;
    Data data;
    std::string error;
    EXPECT_TRUE(FileSystem::ReadFile(path, bytes));
    EXPECT_TRUE(UnitProjectCodec::Read(bytes, data, error)) << error;
    return data;
  }
};

TEST_F(ProjectCliUnitTest, InfoOnAUnitProjectCountsItsUnitsWithBoundsAndCentre) {
  ASSERT_EQ(Run({"info", Path("units.project")}), 0) << err.str();
  EXPECT_EQ(out.str(),
            "{\"units\": 3, \"bounds\": {\"min\": [0, 0, -2], \"max\": [2, 4, 0]}, "
            "\"center\": [1.3333334, 1.3333334, -0.6666667], \"warnings\": []}\n");
  // A name relative to the working folder, as a shell passes it, not to the default folder.
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  const int relative = Run({"convert", "units.project", "again.STL"});
  std::filesystem::current_path(cwd);
  ASSERT_EQ(relative, 0) << err.str();
  EXPECT_TRUE(std::filesystem::exists(dir / "again.stl"));  // the editor's own extension
  // The voxel projects keep their own answer.
  ASSERT_EQ(Run({"info", Path("model.project")}), 0) << err.str();
  EXPECT_EQ(out.str().rfind("{\"voxels\": 3,", 0), 0u) << out.str();
}

TEST_F(ProjectCliUnitTest, UnitInfoIsValidJsonWithUnitsAtNoPosition) {
  Data data;
  data.units = {std::make_shared<Unit>(Vector3(0, 0, 0), Color::White()),
                std::make_shared<Unit>(Vector3(std::numeric_limits<float>::quiet_NaN(), 2, 0), Color::Red())};
  ASSERT_TRUE(FileSystem::WriteFileAtomic(Path("odd.project"), UnitProjectCodec::Write(data, "x")));
  ASSERT_EQ(Run({"info", Path("odd.project")}), 0) << err.str();
  const nlohmann::json json = nlohmann::json::parse(out.str(), nullptr, false);
  ASSERT_FALSE(json.is_discarded()) << out.str();
  EXPECT_EQ(json["units"], 2);
  EXPECT_TRUE(json["center"][0].is_null()) << out.str();
  EXPECT_EQ(json["center"][1], 1);
  ASSERT_FALSE(json["warnings"].empty()) << out.str();
  EXPECT_NE(json["warnings"].back().get<std::string>().find("given as null"), std::string::npos);
}

TEST_F(ProjectCliUnitTest, ConvertResavesAUnitProjectOrWritesItsTextStl) {
  ASSERT_EQ(Run({"convert", Path("units.project"), Path("copy.project")}), 0) << err.str();
  Data copy = Read(Path("copy.project"));
  ASSERT_EQ(copy.units.size(), 3u);
  EXPECT_EQ(copy.units[1]->GetPosition(), Vector3(2, 0, 0));
  EXPECT_EQ(copy.units[1]->GetColor(), Color::Red());
  EXPECT_EQ(copy.units[2]->GetPosition(), Vector3(2, 4, -2));
  // Not a voxel project, and the voxel editor's recent list knows nothing of it.
  EXPECT_FALSE(std::filesystem::exists(Path("data/recent.dat")));

  ASSERT_EQ(Run({"convert", Path("units.project"), Path("out/units.stl")}), 0) << err.str();
  std::string text;
  ASSERT_TRUE(FileSystem::ReadTextFile(Path("out/units.stl"), text));
  EXPECT_EQ(text.rfind("solid \n", 0), 0u);
  size_t facets = 0;
  for (size_t at = text.find("facet normal"); at != std::string::npos; at = text.find("facet normal", at + 1))
    ++facets;
  EXPECT_EQ(facets, 36u);
  EXPECT_GE(text.size(), 10u);
  EXPECT_EQ(text.substr(text.size() - 10), "endsolid \n");
}

TEST_F(ProjectCliUnitTest, UnitProjectFailuresGiveAMessageAndAStatus) {
  ASSERT_TRUE(FileSystem::WriteFileAtomic(Path("none.project"), UnitProjectCodec::Write(Data(), "x")));
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* fragment;
  };
  const Case cases[] = {
      {"no units", {"info", Path("none.project")}, 1, "no units"},
      {"unwritable", {"convert", Path("units.project"), Path("no/such/dir/x.project")}, 1, "cannot write"},
      {"optimise", {"convert", Path("units.project"), Path("x.stl"), "--optimise"}, 2, "--optimise"},
      {"textured", {"convert", Path("units.project"), Path("x.obj")}, 2, "it writes .project, .stl\n"},
      {"vox", {"convert", Path("units.project"), Path("x.vox")}, 2, "it writes .project, .stl\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(c.args), c.status);
    EXPECT_NE(err.str().find(c.fragment), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
  }
  EXPECT_FALSE(std::filesystem::exists(Path("x.stl")));
  EXPECT_FALSE(std::filesystem::exists(Path("x.project")));
}

// .vox -> project -> .vox through the converter keeps every voxel and colour of the sample
// files, says nothing of a file it took whole, and the project's palette begins with the model's
// most used colour.
TEST_F(ProjectCliTest, VoxFilesGoThroughAProjectAndBack) {
  for (const char* name : {"UnevenSizes.vox", "Hazmat.vox", "Hazmat2.vox"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> sample = voxtest::SampleFile(name);
    ASSERT_TRUE(FileSystem::WriteFileAtomic(Path("in.vox"), sample));
    ASSERT_EQ(Run({"convert", Path("in.vox"), Path("mid.project")}), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    ASSERT_EQ(Run({"convert", Path("mid.project"), Path("out.vox")}), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    VoxScene before, after;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(VoxFile::Read(sample, before));
    ASSERT_TRUE(FileSystem::ReadFile(Path("out.vox"), bytes));
    ASSERT_TRUE(VoxFile::Read(bytes, after));
    EXPECT_EQ(voxtest::Sorted(after.voxels), voxtest::Sorted(before.voxels));

    ProjectFile mid;
    std::string error;
    ASSERT_TRUE(FileSystem::ReadFile(Path("mid.project"), bytes));
    ASSERT_TRUE(ProjectCodec::Read(bytes, mid, error)) << error;
    ASSERT_FALSE(mid.palette.r.empty());
    std::map<std::tuple<float, float, float>, int> uses;
    for (const VoxVoxel& v : before.voxels) ++uses[{v.color.r, v.color.g, v.color.b}];
    int most = 0;
    for (const auto& [colour, n] : uses) most = std::max(most, n);
    EXPECT_EQ((uses[{mid.palette.r[0], mid.palette.g[0], mid.palette.b[0]}]), most);
  }
  EXPECT_EQ(Run({"convert", Path("missing.vox"), Path("x.project")}), 1);
  EXPECT_NE(err.str().find("no such file"), std::string::npos) << err.str();
}

// What a conversion loses on the way in or out is printed on stderr; the conversion goes ahead.
TEST_F(ProjectCliTest, LossyVoxConversionsWarnOnStderr) {
  const std::string lossy = std::string(VW_FIXTURES_DIR) + "/vox/lossy.vox";
  EXPECT_EQ(Run({"convert", lossy, Path("lossy.project")}), 0);
  EXPECT_EQ(err.str(), "voxelwright: Import .vox: " + lossy +
                           ": left out 2 voxels outside their model's size\n"
                           "voxelwright: Import .vox: " +
                           lossy +
                           ": left out 1 voxel of colour index 0, which the format keeps for empty cells\n"
                           "voxelwright: Import .vox: " +
                           lossy + ": left out 1 voxel where an earlier voxel of the file lay\n");
  EXPECT_TRUE(std::filesystem::exists(Path("lossy.project")));

  // 300 colours, 45 more than a palette holds.
  ProjectFile p;
  p.chunks.push_back({{}, 0, 0, 0, false});
  for (int i = 0; i < 300; ++i)
    p.chunks[0].voxels.push_back({float(i), 0, 0, (i % 256) / 255.0f, (i / 256) / 255.0f, 0});
  ASSERT_TRUE(FileSystem::WriteFileAtomic(Path("colours.project"), ProjectCodec::Write(p, "x")));
  EXPECT_EQ(Run({"convert", Path("colours.project"), Path("colours.vox")}), 0);
  EXPECT_EQ(err.str(), "voxelwright: Export .vox: " + Path("colours.vox") +
                           ": the model has 300 colours and a .vox palette holds 255; 45 colours became the "
                           "nearest of the most used\n");
  EXPECT_TRUE(std::filesystem::exists(Path("colours.vox")));
}

}  // namespace
}  // namespace vw
