// The exports of the world as the editor runs them: each asks the chunks for export meshes,
// collects them and writes the files (STL in the next frame, the textured export at once), and
// the print preview's mesh arrives in its holder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/Texture2D.h"
#include "export/ModelExport.h"
#include "export/ModelSnapshot.h"
#include "export/ObjExport.h"
#include "export/OptimisedStlExport.h"
#include "export/PrintPreviewMesh.h"
#include "export/StlExport.h"
#include "meshfiles/GltfWriter.h"
#include "meshfiles/ObjWriter.h"
#include "meshfiles/StlWriter.h"
#include "meshfiles/ThreeMfWriter.h"
#include "optimise/MeshOptimizer.h"
#include "support/RunCommand.h"
#include "support/TempFolder.h"
#include "support/VoxelSurface.h"
#include "world/WorldFixture.h"

namespace vw {
namespace {

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Cell {
  int x, y, z;
};

void Fill(test::World& w, const std::vector<Cell>& cells, Color color = Color(0.8f, 0.8f, 0.8f, 0.8f)) {
  MeshBuilder::Batch batch(w.b());
  for (const Cell& c : cells) w.b().AddVoxel(Vector3(c.x, c.y, c.z), color, false);
  for (Chunk* chunk : w.Chunks()) chunk->RecalculateMesh();
}

std::vector<Cell> Box(int x0, int y0, int z0, int sx, int sy, int sz) {
  std::vector<Cell> cells;
  for (int x = 0; x < sx; ++x)
    for (int y = 0; y < sy; ++y)
      for (int z = 0; z < sz; ++z) cells.push_back({x0 + x, y0 + y, z0 + z});
  return cells;
}

// The STL export on an object of its own in the world's scene.
StlExport& AddStlExport(test::World& w) {
  StlExport& stl = w.scene->CreateGameObject("Exports").AddComponent<StlExport>();
  stl.world = &w.b();
  return stl;
}

double Statistic(const std::string& report, const std::string& label) {
  std::smatch m;
  if (!std::regex_search(report, m, std::regex(label + R"(\s*:\s*(-?[0-9.eE+-]+))"))) return -1;
  return std::stod(m[1]);
}

// Models that cross chunk borders, so that the faces between chunks must be absent from both
// chunks' meshes for the joined surface to be closed.
TEST(StlExport, SeveralChunksMakeOneWatertightSurface) {
  struct Model {
    const char* name;
    std::vector<Cell> cells;
    int facets;
    int parts;
  };
  std::vector<Cell> twoBlocks = Box(-9, 0, 0, 3, 2, 2);
  for (const Cell& c : Box(6, 5, 6, 2, 2, 2)) twoBlocks.push_back(c);
  std::vector<Cell> ring;
  for (const Cell& c : Box(0, 0, 0, 20, 3, 20))
    if (c.x < 3 || c.x > 16 || c.z < 3 || c.z > 16) ring.push_back(c);
  // Rolling hills over 3 x 3 chunks, with overhang-free columns of height 1 to 9; the facet
  // count comes from meshing the same columns as one grid, without chunks.
  auto height = [](int x, int z) {
    return 5 + static_cast<int>(std::lround(4 * std::sin(x * 0.3) * std::cos(z * 0.25)));
  };
  std::vector<Cell> hills;
  for (int x = 0; x < 36; ++x)
    for (int z = 0; z < 36; ++z)
      for (int y = 0; y < height(x, z); ++y) hills.push_back({x - 18, y, z - 18});
  const Mesh hillSurface =
      VoxelSurface({36, 10, 36, [&](int x, int y, int z) { return y < height(x, z); }, nullptr, 1, {}});
  const Model models[] = {
      // 30 x 2 x 2 across three chunks along x.
      {"bar", Box(-8, 0, 0, 30, 2, 2), 2 * (2 * 30 * 2 * 2 + 2 * 2 * 2), 1},
      {"two blocks", twoBlocks, 2 * 2 * (3 * 2 + 3 * 2 + 2 * 2) + 2 * 6 * 4, 2},
      // A square ring 20 x 3 x 20 with a 14 x 14 hole, across four chunks in x and z.
      {"ring", ring, 2 * (2 * (400 - 196) + 3 * 4 * 20 + 3 * 4 * 14), 1},
      {"hills", hills, static_cast<int>(hillSurface.TriangleIndexCount() / 3), 1},
  };
  TempFolder dir;
  for (const Model& m : models) {
    test::World w;
    StlExport& stlExport = AddStlExport(w);
    Fill(w, m.cells);
    ASSERT_GT(w.Chunks().size(), 1u) << m.name;
    const std::string path = dir.Path(std::string(m.name) + ".project");
    const std::string stl = dir.Path(std::string(m.name) + ".stl");
    stlExport.Save(path);
    EXPECT_EQ(stlExport.pendingPath(), path) << m.name;
    EXPECT_FALSE(std::filesystem::exists(stl)) << m.name << ": written before the frame";
    w.engine.Frame(1.0f / 60);
    ASSERT_TRUE(std::filesystem::exists(stl)) << m.name;
    EXPECT_FALSE(stlExport.pendingPath()) << m.name;

    CommandResult r = RunCommand("admesh '" + stl + "'");
    const std::string what = std::string(m.name) + "\n" + r.output;
    ASSERT_EQ(r.status, 0) << what;
    EXPECT_EQ(Statistic(r.output, "Number of facets"), m.facets) << what;
    EXPECT_EQ(Statistic(r.output, "Number of parts"), m.parts) << what;
    // admesh sums the volume in single precision.
    EXPECT_NEAR(Statistic(r.output, "Volume"), static_cast<double>(m.cells.size()),
                1e-5 * m.cells.size() + 1e-3)
        << what;
    for (const char* fix : {"Facets reversed", "Backwards edges", "Normals fixed", "Edges fixed",
                            "Total disconnected facets", "Facets removed", "Facets added"})
      EXPECT_EQ(Statistic(r.output, fix), 0) << fix << " in " << what;
  }
}

// The bytes of a lone voxel at (1, 2, 3), built here from the face table: up, down, left,
// right, forward, back, each with its corners and two triangles. The file holds the triangles
// last first, each with its corners reversed, every point (x, y, z) as (z, -x, y).
TEST(StlExport, OneVoxelByteForByte) {
  struct Face {
    float normal[3];
    int corners[4][3];
    int triangles[6];
  };
  const Face faces[6] = {
      {{0, 1, 0}, {{1, 1, 1}, {1, 1, -1}, {-1, 1, 1}, {-1, 1, -1}}, {0, 1, 2, 2, 1, 3}},
      {{0, -1, 0}, {{-1, -1, -1}, {-1, -1, 1}, {1, -1, -1}, {1, -1, 1}}, {3, 1, 2, 2, 1, 0}},
      {{-1, 0, 0}, {{-1, 1, 1}, {-1, 1, -1}, {-1, -1, 1}, {-1, -1, -1}}, {0, 1, 2, 2, 1, 3}},
      {{1, 0, 0}, {{1, -1, -1}, {1, -1, 1}, {1, 1, -1}, {1, 1, 1}}, {3, 1, 2, 2, 1, 0}},
      {{0, 0, 1}, {{1, 1, 1}, {-1, 1, 1}, {1, -1, 1}, {-1, -1, 1}}, {0, 1, 2, 2, 1, 3}},
      {{0, 0, -1}, {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}}, {3, 1, 2, 2, 1, 0}},
  };
  std::vector<uint8_t> expected(80, 0);
  auto put = [&](const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    expected.insert(expected.end(), b, b + n);
  };
  auto putPoint = [&](float x, float y, float z) {
    const float converted[3] = {z, -x, y};
    put(converted, sizeof converted);
  };
  const uint32_t count = 12;
  put(&count, 4);
  for (int t = 11; t >= 0; --t) {
    const Face& f = faces[t / 2];
    putPoint(f.normal[0], f.normal[1], f.normal[2]);
    for (int k = 2; k >= 0; --k) {
      const int* c = f.corners[f.triangles[(t % 2) * 3 + k]];
      putPoint(1 + 0.5f * c[0], 2 + 0.5f * c[1], 3 + 0.5f * c[2]);
    }
    const uint16_t attributes = 0;
    put(&attributes, 2);
  }

  test::World w;
  StlExport& stl = AddStlExport(w);
  w.b().AddVoxel(Vector3(1, 2, 3), true);
  TempFolder dir;
  stl.Save(dir.Path("voxel.obj"));
  w.engine.Frame(1.0f / 60);
  EXPECT_EQ(ReadBytes(dir.Path("voxel.stl")), expected);
}

TEST(StlExport, EmptyModelIsHeaderOnly) {
  test::World w;
  StlExport& stl = AddStlExport(w);
  TempFolder dir;
  stl.Save(dir.Path("empty"));
  w.engine.Frame(1.0f / 60);
  EXPECT_EQ(ReadBytes(dir.Path("empty.stl")), std::vector<uint8_t>(84, 0));
}

// A failed write is logged and leaves the export idle: the next one is written in its frame.
TEST(StlExport, RecoversFromFailedWrite) {
  test::World w;
  StlExport& stl = AddStlExport(w);
  Fill(w, Box(0, 0, 0, 2, 2, 2));
  TempFolder dir;
  std::filesystem::create_directory(dir.Path("model.stl"));  // a folder where the file should go
  {
    LogCapture log;
    stl.Save(dir.Path("model.project"));
    w.engine.Frame(1.0f / 60);
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_FALSE(stl.pendingPath());
  }
  stl.Save(dir.Path("second.project"));
  w.engine.Frame(1.0f / 60);
  EXPECT_EQ(ReadBytes(dir.Path("second.stl")).size(), 84u + 50u * 48u);
}

// Asked twice before the frame, the export writes the second request once.
TEST(StlExport, LaterRequestReplacesWaitingOne) {
  test::World w;
  StlExport& stl = AddStlExport(w);
  Fill(w, Box(0, 0, 0, 20, 1, 1));
  TempFolder dir;
  stl.Save(dir.Path("first"));
  stl.Save(dir.Path("second"));
  w.engine.Frame(1.0f / 60);
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"second.stl"});
  EXPECT_EQ(ReadBytes(dir.Path("second.stl")).size(), 84u + 50u * (2 * (4 * 20 + 2)));
  EXPECT_FALSE(stl.pendingPath());
}

// Written at once (as the command line does), the file is the one the frame would write;
// with nothing pending, or without a model, nothing is written and the error is logged.
TEST(StlExport, WriteAtOnceAndWithoutRequest) {
  test::World w;
  StlExport& stl = AddStlExport(w);
  Fill(w, Box(0, 0, 0, 3, 1, 1));
  TempFolder dir;
  stl.Save(dir.Path("now"));
  EXPECT_TRUE(stl.Write());
  EXPECT_EQ(ReadBytes(dir.Path("now.stl")).size(), 84u + 50u * (2 * (4 * 3 + 2)));
  LogCapture log;
  EXPECT_FALSE(stl.Write());
  EXPECT_TRUE(log.Contains("nothing to write"));
  StlExport& orphan = w.scene->CreateGameObject("Orphan").AddComponent<StlExport>();
  orphan.Save(dir.Path("orphan"));
  EXPECT_FALSE(orphan.pendingPath());
  w.engine.Frame(1.0f / 60);
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"now.stl"});
  EXPECT_EQ(log.ErrorCount(), 2);
}

TEST(ObjExport, WholeModelWithItsColourStrip) {
  test::World w;
  const Color red(1, 0, 0, 1), blue(0, 0, 1, 1);
  Fill(w, Box(-8, 0, 0, 10, 1, 1), red);  // across two chunks
  w.b().AddVoxel(Vector3(0, 1, 0), blue, true);
  TempFolder dir;
  ASSERT_TRUE(ObjExport::Save(w.b(), dir.Path("castle.fbx")));
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"castle.mtl", "castle.obj", "castle.png"}));

  std::ifstream obj(dir.Path("castle.obj"));
  std::string line;
  int v = 0, vn = 0, vt = 0, f = 0;
  std::getline(obj, line);
  EXPECT_EQ(line, "mtllib castle.mtl");
  while (std::getline(obj, line)) {
    v += line.rfind("v ", 0) == 0;
    vn += line.rfind("vn ", 0) == 0;
    vt += line.rfind("vt ", 0) == 0;
    f += line.rfind("f ", 0) == 0;
  }
  const int faces = 4 * 10 + 2 - 1 + 5;  // the bar but where the blue voxel sits, and its five
  EXPECT_EQ(v, 4 * faces);
  EXPECT_EQ(vn, v);
  EXPECT_EQ(vt, v);
  EXPECT_EQ(f, 2 * faces);

  Texture2D strip(1, 1);
  ASSERT_TRUE(Texture2D::DecodePNG(ReadBytes(dir.Path("castle.png")), strip));
  ASSERT_EQ(strip.width(), 2);
  EXPECT_EQ(strip.pixels(), (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}));
}

// A model of many slices and colours whose first colours appear late (so that a slice's own
// colour order would differ), on both sides of a chunk boundary at y = 0, and beside it, in
// the same chunks, hundreds of lone voxels.
void FillCastle(test::World& w) {
  MeshBuilder::Batch batch(w.b());
  for (int x = 0; x < 49; ++x)
    for (int y = 0; y < 24; ++y)
      for (int z = 0; z < 40; ++z)
        if (x < 40 ? (x * 7 + y * 3 + z * 5) % 4 != 0 : x >= 42 && x % 2 == 0 && y % 2 == 0 && z % 2 == 0)
          w.b().AddVoxel(Vector3(x, y - 10, z), Color(0.1f * ((x / 9 + z / 11) % 9), 0.5f, 0.25f, 1), false);
}

// The File window's exports are meshed and written a slice of the model at a time; each file
// is byte for byte what the writer makes of the whole model's mesh.
TEST(ModelExport, StreamedInSlicesAsTheWholeMesh) {
  test::World w;
  FillCastle(w);
  const ModelSnapshot model = ModelSnapshot::Of(w.b());
  ASSERT_GT(model.voxels().size(), 25000u);
  TempFolder dir;
  struct Case {
    ExportFormat format;
    const char* file;
    std::function<std::vector<uint8_t>()> whole;
  };
  const Case cases[] = {
      {ExportFormat::kObj, "castle.obj",
       [&] {
         const std::string text =
             ObjWriter::MeshToString(*model.Surface(SurfaceMesher::Mode::kColorStrip), "castle");
         return std::vector<uint8_t>(text.begin(), text.end());
       }},
      {ExportFormat::kStl, "castle.stl",
       [&] {
         EXPECT_TRUE(StlWriter::WriteBinaryFile(dir.Path("whole.stl"),
                                                *model.Surface(SurfaceMesher::Mode::kColored)));
         return ReadBytes(dir.Path("whole.stl"));
       }},
      {ExportFormat::kGltf, "castle.glb",
       [&] {
         EXPECT_TRUE(GltfWriter::WriteFile(dir.Path("whole.glb"),
                                           *model.Surface(SurfaceMesher::Mode::kColored),
                                           ExportOptions{}.metresPerVoxel));
         return ReadBytes(dir.Path("whole.glb"));
       }},
      {ExportFormat::k3mf, "castle.3mf",
       [&] {
         EXPECT_TRUE(ThreeMfWriter::WriteFile(dir.Path("whole.3mf"),
                                              *model.Surface(SurfaceMesher::Mode::kColored),
                                              ExportOptions{}.mmPerVoxel));
         return ReadBytes(dir.Path("whole.3mf"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(ModelExport::Write(model, c.format, dir.Path("castle.project"), {}));
    const std::vector<uint8_t> written = ReadBytes(dir.Path(c.file)), expected = c.whole();
    EXPECT_GT(expected.size(), 1000000u);
    EXPECT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected);
  }
  // Without the snapshot's word on where slices meet, every corner is looked up across them.
  MeshParts unflagged = model.SurfaceParts(SurfaceMesher::Mode::kColored, {}, 1000);
  ASSERT_GT(unflagged.count, 25u);
  ASSERT_TRUE(GltfWriter::WriteFile(dir.Path("unflagged.glb"), unflagged, ExportOptions{}.metresPerVoxel));
  EXPECT_TRUE(ReadBytes(dir.Path("unflagged.glb")) == ReadBytes(dir.Path("castle.glb")));

  std::vector<Color> colors;
  model.Surface(SurfaceMesher::Mode::kColorStrip, &colors);
  ASSERT_GT(colors.size(), 5u);
  EXPECT_EQ(ReadBytes(dir.Path("castle.png")), ObjWriter::ColorStrip(colors).EncodeToPNG());
}

// The optimised STL welds the voxels' corners by a table of the model's box, or by hashing
// them when the box is large for the surface (a voxel far off), and simplifies the surface's
// pieces in groups as the writer asks for them: the same mesh as the chunks' export meshes
// joined, welded and simplified whole by the optimiser, and written as the writer writes the
// flat-shaded whole.
TEST(OptimisedStlExport, WeldsAsTheOptimiserAndStreamsAsTheWhole) {
  for (bool farVoxel : {false, true}) {
    SCOPED_TRACE(farVoxel ? "a voxel far off" : "castle");
    test::World w;
    FillCastle(w);
    if (farVoxel) Fill(w, {{3000, -2000, 4000}});
    std::vector<std::shared_ptr<Mesh>> chunks;
    for (Chunk& chunk : w.b().chunks)
      chunk.RecalculatePerfectMesh([&](std::shared_ptr<Mesh> m, std::vector<Color>) { chunks.push_back(m); },
                                   false);
    ASSERT_GT(chunks.size(), 4u);
    std::vector<const Mesh*> parts;
    for (const auto& m : chunks)
      if (m) parts.push_back(m.get());
    Mesh reference = Mesh::Combine(parts);
    MeshOptimizer::Weld(reference, 0.001f, 1.0f);
    MeshOptimizer::Simplify(reference);

    const Mesh flat = OptimisedStlExport::Build(w.b());
    const std::vector<int32_t>& t = reference.GetTriangles();
    ASSERT_EQ(flat.vertices.size(), t.size());
    size_t differ = 0;
    for (size_t i = 0; i < t.size(); ++i) differ += !(flat.vertices[i] == reference.vertices[t[i]]);
    EXPECT_EQ(differ, 0u);

    TempFolder dir;
    ASSERT_TRUE(OptimisedStlExport::Write(w.b(), dir.Path("castle.project")));
    ASSERT_TRUE(StlWriter::WriteBinaryFile(dir.Path("whole.stl"), flat));
    const std::vector<uint8_t> written = ReadBytes(dir.Path("castle.stl"));
    EXPECT_GT(written.size(), 50u * 65536);  // more than one part of the writer
    EXPECT_TRUE(written == ReadBytes(dir.Path("whole.stl")));
  }
}

// A failed write is reported and the export returns to idle, so the next one works.
TEST(ObjExport, RecoversFromFailedWrite) {
  test::World w;
  Fill(w, Box(0, 0, 0, 2, 2, 2));
  TempFolder dir;
  std::filesystem::create_directory(dir.Path("model.mtl"));
  {
    LogCapture log;
    EXPECT_FALSE(ObjExport::Save(w.b(), dir.Path("model.fbx")));
    EXPECT_GE(log.ErrorCount(), 1);
  }
  EXPECT_TRUE(ObjExport::Save(w.b(), dir.Path("again.fbx")));
  for (const char* name : {"again.obj", "again.mtl", "again.png"})
    EXPECT_TRUE(std::filesystem::exists(dir.Path(name))) << name;
}

TEST(ObjExport, EmptyModelWritesNothing) {
  test::World w;
  TempFolder dir;
  LogCapture log;
  EXPECT_FALSE(ObjExport::Save(w.b(), dir.Path("empty.fbx")));
  EXPECT_EQ(log.ErrorCount(), 1);
  EXPECT_TRUE(dir.Files().empty());
  w.b().AddVoxel(Vector3(0, 0, 0), true);
  EXPECT_TRUE(ObjExport::Save(w.b(), dir.Path("one.fbx")));
}

TEST(PrintPreviewMesh, ArrivesInNextFrame) {
  test::World w;
  Fill(w, Box(-8, 0, 0, 10, 4, 2));
  GameObject& model = w.scene->CreateGameObject("Preview");
  MeshFilter& holder = model.AddComponent<MeshFilter>();
  PrintPreviewMesh& preview = model.AddComponent<PrintPreviewMesh>();
  preview.world = &w.b();
  preview.holder = &holder;
  int calls = 0;
  preview.Request([&] { ++calls; });
  EXPECT_TRUE(preview.pending());
  EXPECT_FALSE(holder.mesh);
  EXPECT_EQ(calls, 0);
  w.engine.Frame(1.0f / 60);
  ASSERT_TRUE(holder.mesh);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(preview.pending());
  const int faces = 2 * (10 * 4 + 10 * 2 + 4 * 2);
  EXPECT_EQ(holder.mesh->vertices.size(), 4u * faces);
  EXPECT_EQ(holder.mesh->TriangleIndexCount(), 6u * faces);
  EXPECT_TRUE(holder.mesh->colors.empty());
  const Bounds b = holder.mesh->GetBounds();
  EXPECT_EQ(b.Min(), Vector3(-8.5f, -0.5f, -0.5f));
  EXPECT_EQ(b.Max(), Vector3(1.5f, 3.5f, 1.5f));
  w.engine.Frame(1.0f / 60);
  EXPECT_EQ(calls, 1);

  // The callback may ask for the next preview at once; a waiting request is replaced.
  int first = 0, second = 0;
  preview.Request([&] { ++first; });
  preview.Request([&] { ++second; });
  w.engine.Frame(1.0f / 60);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

}  // namespace
}  // namespace vw
