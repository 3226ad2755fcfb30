#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <tuple>

#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/Rendering.h"
#include "projects/VoxExchange.h"
#include "projects/VoxTestFiles.h"
#include "world/WorldFixture.h"

namespace vw {
namespace {

using namespace voxtest;
using Cell = std::tuple<int, int, int>;

struct Rgba {
  float r, g, b, a;
  bool operator==(const Rgba&) const = default;
};
void PrintTo(const Rgba& c, std::ostream* os) {
  *os << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// The world's voxels by cell.
std::map<Cell, Rgba> Contents(const MeshBuilder& b) {
  std::map<Cell, Rgba> out;
  for (const NativeVoxel& v : b.GetNativeVoxels())
    out[{int(v.position.x), int(v.position.y), int(v.position.z)}] = {v.color.r, v.color.g, v.color.b,
                                                                      v.color.a};
  return out;
}

Bytes Export(const MeshBuilder& b, std::span<const Color> slots = {}, VoxWriteStats* stats = nullptr) {
  Bytes out;
  std::string error;
  EXPECT_TRUE(VoxExport(b, slots, out, &error, stats)) << error;
  return out;
}

void Import(test::World& w, const Bytes& bytes, std::vector<Color>* palette = nullptr, size_t slots = 0) {
  std::vector<Color> p;
  std::string error;
  ASSERT_TRUE(VoxImport(w.b(), bytes, slots, palette ? *palette : p, &error)) << error;
}

// Colours as the world holds them: 8-bit steps, so that they survive the file exactly.
Color Byte3(int r, int g, int b, float a = 1.0f) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }

// World -> .vox -> another world: the same voxels in the same colours with alpha 1, and the same
// meshes, each chunk built once; the voxels the second world held before are gone.
TEST(VoxExchange, RoundTripKeepsEveryVoxelAndColour) {
  test::World source;
  std::map<Cell, Rgba> expected;
  {
    MeshBuilder::Batch batch(source.b());
    for (int x = -10; x <= 10; ++x)
      for (int y = -3; y <= 12; ++y)
        for (int z = -8; z <= 8; ++z) {
          if ((x * y + z) % 5 == 0) continue;  // holes, for surfaces inside the block
          bool plain = (x + y + z) % 7 == 0;
          Color c =
              plain ? Voxel::kDefaultColor : Byte3((x + 10) / 3 * 30, (y + 3) / 2 * 30, (z & 1) * 100, 0.5f);
          source.b().AddVoxel(Vector3(float(x), float(y), float(z)), c, false);
          expected[{x, y, z}] = {c.r, c.g, c.b, 1.0f};
        }
  }
  Bytes file = Export(source.b());

  test::World target;
  target.b().AddVoxel({500, 500, 500}, Byte3(1, 2, 3), true);
  target.b().AddVoxel({0, 0, 0}, Byte3(9, 9, 9), true);
  Import(target, file);
  EXPECT_EQ(Contents(target.b()), expected);
  ASSERT_EQ(target.b().chunks.size(), source.b().chunks.size());
  for (const auto& chunk : target.b().chunks) {
    SCOPED_TRACE(
        ::testing::PrintToString(std::vector<float>{chunk.position.x, chunk.position.y, chunk.position.z}));
    EXPECT_EQ(chunk.rebuildCount(), 1);
    const Mesh& got = target.MeshAt(chunk.position);
    const Mesh& want = source.MeshAt(chunk.position);
    EXPECT_EQ(got.vertices, want.vertices);
    EXPECT_EQ(got.colors.size(), want.colors.size());
    EXPECT_EQ(got.GetAllTriangles(), want.GetAllTriangles());
  }
  target.engine.Frame(0.02f);  // destroyed objects go at the end of the frame
  EXPECT_EQ(target.scene->FindObjectsOfType<MeshFilter>().size(), target.b().chunks.size());

  // The walk is stable: the imported world writes the very same file.
  EXPECT_EQ(Export(target.b()), file);
}

// Larger than 256 on two axes: several models placed by their transforms, read back in place\n// (in 193
// colours, which a palette holds).
TEST(VoxExchange, ModelLargerThanTheFormatsModels) {
  test::World w;
  std::map<Cell, Rgba> expected;
  auto add = [&](int x, int y, int z, Color c) {
    w.b().AddVoxel(Vector3(float(x), float(y), float(z)), c, false);
    expected[{x, y, z}] = {c.r, c.g, c.b, 1.0f};
  };
  {
    MeshBuilder::Batch batch(w.b());
    for (int x = -280; x < 320; ++x) add(x, 0, 0, Byte3(x & 0x7f, 0, 40));
    for (int y = 1; y < 270; ++y) add(0, y, 7, Byte3(0, y & 0x3f, 80));
    add(-280, 269, -1, Byte3(255, 255, 255));
  }
  VoxWriteStats stats;
  Bytes file = Export(w.b(), {}, &stats);
  EXPECT_GT(stats.models, 1);

  VoxScene scene;
  ASSERT_TRUE(VoxFile::Read(file, scene));
  EXPECT_EQ(scene.placedModels, stats.models);

  test::World back;
  Import(back, file);
  EXPECT_EQ(Contents(back.b()), expected);
}

// Past 255 colours the rarer ones take the nearest of the 255 most used, and the log says so.
TEST(VoxExchange, MoreColoursThanAPaletteHolds) {
  test::World w;
  std::map<Cell, Rgba> expected;
  {
    MeshBuilder::Batch batch(w.b());
    for (int i = 0; i < 255; ++i) {
      for (int k = 0; k < 2; ++k) {
        Color c = Byte3(i, 0, 0);
        w.b().AddVoxel(Vector3(float(i), float(k), 0), c, false);
        expected[{i, k, 0}] = {c.r, c.g, c.b, 1.0f};
      }
    }
    for (int i = 0; i < 45; ++i) {  // used once each, nearest to (i, 0, 0)
      w.b().AddVoxel(Vector3(float(i), 0, 1), Byte3(i, 3, 0), false);
      Color c = Byte3(i, 0, 0);
      expected[{i, 0, 1}] = {c.r, c.g, c.b, 1.0f};
    }
  }
  LogCapture log;
  VoxWriteStats stats;
  Bytes file = Export(w.b(), {}, &stats);
  EXPECT_EQ(stats.colours, 255);
  EXPECT_EQ(stats.mergedColours, 45);
  EXPECT_TRUE(log.Contains("the model has 300 colours and a palette holds 255; merged 45 colours",
                           LogLevel::Warning));

  test::World back;
  Import(back, file);
  EXPECT_EQ(Contents(back.b()), expected);
}

// The palette slots go out first and come back as the file's first colours; a slot count past
// the 255 colours of a palette gets 255.
TEST(VoxExchange, PaletteSlotsTakeTheFilesFirstColours) {
  test::World w;
  w.b().AddVoxel({0, 0, 0}, Byte3(10, 20, 30), true);
  w.b().AddVoxel({1, 0, 0}, Byte3(40, 50, 60), true);
  const std::vector<Color> slots = {Byte3(40, 50, 60), Byte3(200, 100, 0, 0.25f), Byte3(1, 1, 1)};
  Bytes file = Export(w.b(), slots);

  struct Case {
    size_t slots;
    std::vector<Color> expected;
  } cases[] = {
      {0, {}},
      {2, {Byte3(40, 50, 60), Byte3(200, 100, 0)}},
      {4, {Byte3(40, 50, 60), Byte3(200, 100, 0), Byte3(1, 1, 1), Byte3(10, 20, 30)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slots);
    test::World back;
    std::vector<Color> palette = {Color::Red()};
    Import(back, file, &palette, c.slots);
    EXPECT_EQ(palette, c.expected);
  }
  test::World back;
  std::vector<Color> palette;
  Import(back, file, &palette, 1000);
  ASSERT_EQ(palette.size(), 255u);
  EXPECT_EQ(palette[4], Byte3(0, 0, 0));

  // Without an RGBA chunk the format's default palette is the file's.
  Import(back, File({Model(1, 1, 1, {{0, 0, 0, 3}})}), &palette, 2);
  EXPECT_EQ(palette, (std::vector<Color>{Byte3(255, 255, 255), Byte3(255, 255, 204)}));
  EXPECT_EQ(Contents(back.b()), (std::map<Cell, Rgba>{{{0, 0, 0}, {1, 1, 153 / 255.0f, 1}}}));
}

// A sample file lands in the world as the reader gives it, positions and colours, and goes back
// out unchanged.
TEST(VoxExchange, SampleFileImports) {
  for (const char* name : {"UnevenSizes.vox", "Hazmat.vox"}) {
    SCOPED_TRACE(name);
    Bytes bytes = SampleFile(name);
    VoxScene scene;
    ASSERT_TRUE(VoxFile::Read(bytes, scene));
    std::map<Cell, Rgba> expected;
    for (const VoxVoxel& v : scene.voxels)
      expected[{v.x, v.y, v.z}] = {v.color.r, v.color.g, v.color.b, 1.0f};
    test::World w;
    std::vector<Color> palette;
    Import(w, bytes, &palette, 8);
    EXPECT_EQ(Contents(w.b()), expected);
    EXPECT_EQ(w.b().VoxelCount(), int(scene.voxels.size()));
    EXPECT_EQ(palette, std::vector<Color>(scene.palette.begin(), scene.palette.begin() + 8));

    // .vox -> world -> .vox: every voxel and colour, and the palette's first colours, come back.
    VoxScene again;
    ASSERT_TRUE(VoxFile::Read(Export(w.b(), palette), again));
    EXPECT_EQ(Sorted(again.voxels), Sorted(scene.voxels));
    EXPECT_EQ(std::vector<Color>(again.palette.begin(), again.palette.begin() + 8), palette);
  }
}

// A file that cannot be read changes nothing: not the world, not the palette; the file forms
// log the reason as an error.
TEST(VoxExchange, UnreadableFilesChangeNothing) {
  test::World w;
  w.b().AddVoxel({3, 4, 5}, Byte3(7, 8, 9), true);
  const std::map<Cell, Rgba> before = Contents(w.b());
  Bytes good = Export(w.b());

  struct Case {
    const char* name;
    Bytes bytes;
    const char* message;
  } cases[] = {
      {"empty", {}, "not a .vox file"},
      {"cut short", Bytes(good.begin(), good.end() - 100), "bytes but only"},
      {"model too large", File({Model(257, 1, 1, {{0, 0, 0, 1}})}), "1 to 256 voxels per axis"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Color> palette = {Color::Red()};
    std::string error;
    EXPECT_FALSE(VoxImport(w.b(), c.bytes, 4, palette, &error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(palette, std::vector<Color>{Color::Red()});
    EXPECT_EQ(Contents(w.b()), before);
  }

  LogCapture log;
  std::vector<Color> palette;
  EXPECT_FALSE(VoxImportFile(w.b(), "/nonexistent/model.vox", 4, palette));
  EXPECT_TRUE(log.Contains("Import .vox: cannot open /nonexistent/model.vox"));
  EXPECT_EQ(Contents(w.b()), before);
}

// Through files: written whole into place, read back the same; a failed export leaves the
// previous file alone.
TEST(VoxExchange, FilesRoundTripAndFailedExportKeepsTheOldFile) {
  const std::string dir = ::testing::TempDir() + "vox_exchange";
  ASSERT_TRUE(FileSystem::CreateDirectories(dir));
  const std::string path = dir + "/model.vox";
  std::remove(path.c_str());

  test::World w;
  w.b().AddVoxel({-1, 2, 300}, Byte3(90, 80, 70), true);
  ASSERT_TRUE(VoxExportFile(w.b(), {}, path));
  Bytes written;
  ASSERT_TRUE(FileSystem::ReadFile(path, written));

  test::World back;
  std::vector<Color> palette;
  ASSERT_TRUE(VoxImportFile(back.b(), path, 1, palette));
  EXPECT_EQ(Contents(back.b()), Contents(w.b()));
  EXPECT_EQ(palette, std::vector<Color>{Byte3(90, 80, 70)});

  // A voxel off the grid cannot be placed in a file: the export fails and says where.
  w.b().AddVoxel({0.5f, 0, 0}, Byte3(1, 1, 1), true);
  LogCapture log;
  EXPECT_FALSE(VoxExportFile(w.b(), {}, path));
  EXPECT_TRUE(log.Contains("the voxel at (0.5, 0, 0) is off the grid"));
  Bytes after;
  ASSERT_TRUE(FileSystem::ReadFile(path, after));
  EXPECT_EQ(after, written);
}

}  // namespace
}  // namespace vw
