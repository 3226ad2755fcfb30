#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <tuple>

#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/Messages.h"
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
  VoxWriteStats stats;
  Export(w.b(), {}, &stats);
  EXPECT_EQ(stats.colours, 255);
  EXPECT_EQ(stats.mergedColours, 45);

  // Through a file the merge is a warning before the success.
  const std::string path = ::testing::TempDir() + "vox_merged.vox";
  Messages messages;
  ASSERT_TRUE(VoxExportFile(w.b(), {}, path, messages));
  ASSERT_EQ(messages.entries().size(), 2u);
  EXPECT_EQ(messages.entries()[0].kind, MessageKind::Warning);
  EXPECT_EQ(messages.entries()[0].text, "Export .vox: " + path +
                                            ": the model has 300 colours and a .vox palette holds 255; 45 "
                                            "colours became the nearest of the most used");
  EXPECT_EQ(messages.LatestText(), "Exported " + path + ": 555 voxels");

  test::World back;
  std::vector<Color> palette;
  ASSERT_TRUE(VoxImportFile(back.b(), path, 0, palette, messages));
  EXPECT_EQ(Contents(back.b()), expected);
  std::remove(path.c_str());
}

// The slots take the voxels' colours, most used first (a colour under two indices counts once,
// with both uses), then the file's other colours in palette order.
TEST(VoxExchange, PaletteSlotsTakeTheMostUsedColours) {
  const Color red = Byte3(255, 0, 0), green = Byte3(0, 255, 0), blue = Byte3(0, 0, 255);
  const Color yellow = Byte3(255, 255, 0), cyan = Byte3(0, 255, 255), magenta = Byte3(255, 0, 255);
  const Color white = Byte3(255, 255, 255), orange = Byte3(255, 128, 0), grey = Byte3(128, 128, 128);
  struct Case {
    const char* name;
    Bytes file;
    size_t slots;
    std::vector<Color> expected;
  } cases[] = {
      // Indices 5, 2, 7 and 8 on 3, 2, 2 and 1 voxels; 8 is orange, as 1 is.
      {"none", SampleFile("colour-use.vox"), 0, {}},
      {"two", SampleFile("colour-use.vox"), 2, {cyan, green}},
      {"eight", SampleFile("colour-use.vox"), 8, {cyan, green, white, orange, blue, yellow, magenta, grey}},
      {"more than the file's colours",
       SampleFile("colour-use.vox"),
       1000,
       {cyan, green, white, orange, blue, yellow, magenta, grey}},
      // Without an RGBA chunk the format's default palette is the file's.
      {"default palette", File({Model(1, 1, 1, {{0, 0, 0, 3}})}), 2, {Byte3(255, 255, 153), white}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::World back;
    std::vector<Color> palette = {red};
    Import(back, c.file, &palette, c.slots);
    EXPECT_EQ(palette, c.expected);
  }

  // Exported with the slots first, the slots come back after the model's colours.
  test::World w;
  const Color a = Byte3(10, 20, 30), b = Byte3(40, 50, 60);
  w.b().AddVoxel({0, 0, 0}, b, true);
  w.b().AddVoxel({1, 0, 0}, a, true);
  w.b().AddVoxel({2, 0, 0}, a, true);
  const std::vector<Color> slots = {Byte3(1, 1, 1), b, Byte3(200, 100, 0, 0.25f)};
  test::World back;
  std::vector<Color> palette;
  Import(back, Export(w.b(), slots), &palette, 4);
  EXPECT_EQ(palette, (std::vector<Color>{a, b, Byte3(1, 1, 1), Byte3(200, 100, 0)}));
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
    // The model's colours first, most used first.
    std::map<uint32_t, int64_t> uses;  // by 0xRRGGBB
    auto hex = [](const Color& c) {
      return uint32_t(c.r * 255 + 0.5f) << 16 | uint32_t(c.g * 255 + 0.5f) << 8 | uint32_t(c.b * 255 + 0.5f);
    };
    for (const VoxVoxel& v : scene.voxels) ++uses[hex(v.color)];
    ASSERT_GE(palette.size(), uses.size());
    ASSERT_LE(palette.size(), 8u);
    for (size_t i = 0; i < uses.size(); ++i) {
      EXPECT_GT(uses[hex(palette[i])], 0) << i;
      if (i > 0) {
        EXPECT_GE(uses[hex(palette[i - 1])], uses[hex(palette[i])]) << i;
      }
    }

    // .vox -> world -> .vox: every voxel and colour come back, and the file's palette begins with
    // the slots.
    VoxScene again;
    ASSERT_TRUE(VoxFile::Read(Export(w.b(), palette), again));
    EXPECT_EQ(Sorted(again.voxels), Sorted(scene.voxels));
    EXPECT_EQ(std::vector<Color>(again.palette.begin(), again.palette.begin() + ptrdiff_t(palette.size())),
              palette);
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
      // 2048000 voxels and 12288000 open faces at 64 and 448 bytes.
      {"more than an import may take", SampleFile("instance-grid.vox"),
       "which would take about 5636 MB; the limit is 1000 MB"},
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
  Messages messages;
  std::vector<Color> palette;
  EXPECT_FALSE(VoxImportFile(w.b(), "/nonexistent/model.vox", 4, palette, messages));
  ASSERT_EQ(messages.entries().size(), 1u);
  EXPECT_EQ(messages.entries()[0].kind, MessageKind::Failure);
  EXPECT_EQ(messages.LatestText().rfind("Import .vox: cannot open /nonexistent/model.vox", 0), 0u);
  EXPECT_TRUE(log.Contains("Import .vox: cannot open /nonexistent/model.vox", LogLevel::Error));
  EXPECT_EQ(Contents(w.b()), before);
}

// What a file loses on the way in is a warning each before the success; a whole file gives the
// success alone.
TEST(VoxExchange, LossyImportsSaySo) {
  struct Case {
    const char* file;
    std::vector<std::string> warnings;
  } cases[] = {
      {"lossy.vox",
       {"left out 2 voxels outside their model's size",
        "left out 1 voxel of colour index 0, which the format keeps for empty cells",
        "left out 1 voxel where an earlier voxel of the file lay"}},
      {"frames-pack.vox", {"the file is an animation of 3 frames; only the first was imported"}},
      {"instances.vox", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = std::string(VW_FIXTURES_DIR) + "/vox/" + c.file;
    test::World w;
    Messages messages;
    std::vector<Color> palette;
    ASSERT_TRUE(VoxImportFile(w.b(), path, 4, palette, messages));
    ASSERT_EQ(messages.entries().size(), c.warnings.size() + 1);
    for (size_t i = 0; i < c.warnings.size(); ++i) {
      EXPECT_EQ(messages.entries()[i].kind, MessageKind::Warning);
      EXPECT_EQ(messages.entries()[i].text, "Import .vox: " + path + ": " + c.warnings[i]);
    }
    EXPECT_EQ(messages.entries().back().kind, MessageKind::Success);
    EXPECT_EQ(messages.LatestText(), "Imported " + path + ": " + std::to_string(w.b().VoxelCount()) +
                                         " voxel" + (w.b().VoxelCount() == 1 ? "" : "s"));
  }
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
  Messages messages;
  ASSERT_TRUE(VoxExportFile(w.b(), {}, path, messages));
  Bytes written;
  ASSERT_TRUE(FileSystem::ReadFile(path, written));

  test::World back;
  std::vector<Color> palette;
  ASSERT_TRUE(VoxImportFile(back.b(), path, 1, palette, messages));
  EXPECT_EQ(Contents(back.b()), Contents(w.b()));
  EXPECT_EQ(palette, std::vector<Color>{Byte3(90, 80, 70)});

  // A voxel off the grid cannot be placed in a file: the export fails and says where.
  w.b().AddVoxel({0.5f, 0, 0}, Byte3(1, 1, 1), true);
  EXPECT_FALSE(VoxExportFile(w.b(), {}, path, messages));
  EXPECT_EQ(messages.entries().back().kind, MessageKind::Failure);
  EXPECT_NE(messages.LatestText().find("the voxel at (0.5, 0, 0) is off the grid"), std::string::npos);
  Bytes after;
  ASSERT_TRUE(FileSystem::ReadFile(path, after));
  EXPECT_EQ(after, written);
}

}  // namespace
}  // namespace vw
