#include <gtest/gtest.h>

#include <map>

#include "engine/Log.h"
#include "projects/VoxFile.h"
#include "projects/VoxTestFiles.h"

namespace vw {
namespace {

using namespace voxtest;

struct Probe {
  int x, y, z;
  Color color;
};

struct SampleCase {
  const char* file;
  size_t voxels;
  int lo[3], hi[3];  // editor axes
  std::vector<Probe> probes;
  std::map<uint32_t, int> countByColour;  // 0xRRGGBB
};

uint32_t Hex(const Color& c) {
  return uint32_t(c.r * 255.0f + 0.5f) << 16 | uint32_t(c.g * 255.0f + 0.5f) << 8 |
         uint32_t(c.b * 255.0f + 0.5f);
}

// The sample models stand as their source editor shows them: centred on x and y (an even or odd
// size puts floor(size / 2) voxels below the centre), on the ground, .vox y becoming the editor's z.
TEST(VoxFileRead, SampleFiles) {
  const Color white = Color::White(), red = Color::Red(), green = Color::Green(), blue = Color::Blue();
  const Color black = Color::Black(), amber = Rgb(255, 204, 0);
  const SampleCase cases[] = {
      // 3 x 5 x 8 at translation (0, 0, 4): x -1..1, y -2..2, z 0..7 there.
      {"UnevenSizes.vox",
       120,
       {-1, 0, -2},
       {1, 7, 2},
       {{-1, 0, -2, white}, {0, 0, -2, red}, {1, 0, 2, blue}, {-1, 0, -1, green}, {1, 7, 2, white}},
       {{0xffffff, 100}, {0xff0000, 3}, {0x00ff00, 6}, {0x0000ff, 11}}},
      // 15 x 8 x 29 at (0, 0, 14).
      {"Hazmat.vox",
       1020,
       {-7, 0, -4},
       {7, 28, 3},
       {{-4, 0, -4, black}, {1, 28, 2, amber}},
       {{0x000000, 126}, {0xff6600, 62}, {0xffcc00, 832}}},
      // 15 x 19 x 26 at (0, 0, 13).
      {"Hazmat2.vox",
       948,
       {-7, 0, -9},
       {7, 25, 9},
       {{-4, 0, -5, black}, {1, 25, 4, amber}},
       {{0x000000, 127}, {0xff6600, 62}, {0xffcc00, 759}}},
  };
  for (const SampleCase& c : cases) {
    SCOPED_TRACE(c.file);
    VoxScene scene;
    std::string error;
    ASSERT_TRUE(VoxFile::Read(SampleFile(c.file), scene, &error)) << error;
    EXPECT_EQ(scene.version, 200);
    EXPECT_EQ(scene.placedModels, 1);
    ASSERT_EQ(scene.voxels.size(), c.voxels);
    int lo[3] = {INT32_MAX, INT32_MAX, INT32_MAX}, hi[3] = {INT32_MIN, INT32_MIN, INT32_MIN};
    std::map<uint32_t, int> counts;
    for (const VoxVoxel& v : scene.voxels) {
      int p[3] = {v.x, v.y, v.z};
      for (int i = 0; i < 3; ++i) {
        lo[i] = std::min(lo[i], p[i]);
        hi[i] = std::max(hi[i], p[i]);
      }
      EXPECT_EQ(v.color.a, 1.0f);
      ++counts[Hex(v.color)];
    }
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(lo[i], c.lo[i]) << "axis " << i;
      EXPECT_EQ(hi[i], c.hi[i]) << "axis " << i;
    }
    EXPECT_EQ(counts, c.countByColour);
    for (const Probe& p : c.probes) {
      auto it = std::find_if(scene.voxels.begin(), scene.voxels.end(),
                             [&](const VoxVoxel& v) { return v.x == p.x && v.y == p.y && v.z == p.z; });
      ASSERT_NE(it, scene.voxels.end()) << p.x << " " << p.y << " " << p.z;
      EXPECT_EQ(it->color, p.color) << p.x << " " << p.y << " " << p.z;
    }
  }
}

// Colour index c is palette entry c - 1: UnevenSizes uses indices 252..255, which are entries
// 251..254 of its palette (blue, green, red, white); entry 255 is never reachable.
TEST(VoxFileRead, ColourIndexTakesThePreviousPaletteEntry) {
  VoxScene scene;
  ASSERT_TRUE(VoxFile::Read(SampleFile("UnevenSizes.vox"), scene));
  ASSERT_EQ(scene.palette.size(), 255u);
  EXPECT_EQ(scene.palette[251], Color::Blue());
  EXPECT_EQ(scene.palette[252], Color::Green());
  EXPECT_EQ(scene.palette[253], Color::Red());
  EXPECT_EQ(scene.palette[254], Color::White());
  EXPECT_EQ(scene.palette[0], Rgb(75, 75, 75));

  // Alpha is dropped from the palette and from the voxels.
  Bytes file = File({Model(1, 1, 1, {{0, 0, 0, 1}}), Palette({{10, 20, 30, 0}, {40, 50, 60, 128}})});
  ASSERT_TRUE(VoxFile::Read(file, scene));
  ASSERT_EQ(scene.voxels.size(), 1u);
  EXPECT_EQ(scene.voxels[0].color, Rgb(10, 20, 30));
  EXPECT_EQ(scene.palette[1], Rgb(40, 50, 60));
}

TEST(VoxFileRead, WithoutPaletteTheDefaultPaletteHolds) {
  Bytes file = File({Model(4, 1, 1, {{0, 0, 0, 1}, {1, 0, 0, 36}, {2, 0, 0, 216}, {3, 0, 0, 255}})}, 150);
  VoxScene scene;
  ASSERT_TRUE(VoxFile::Read(file, scene));
  ASSERT_EQ(scene.voxels.size(), 4u);
  EXPECT_EQ(scene.voxels[0].color, Color::White());
  EXPECT_EQ(scene.voxels[1].color, Color::Red());
  EXPECT_EQ(scene.voxels[2].color, Rgb(0xee, 0, 0));
  EXPECT_EQ(scene.voxels[3].color, Rgb(0x11, 0x11, 0x11));
  EXPECT_EQ(scene.palette[0], Color::White());
  EXPECT_EQ(scene.palette[214], Rgb(0, 0, 0x33));
  EXPECT_EQ(scene.palette[225], Rgb(0, 0xee, 0));
}

// Colour indices of the palette used by the scene cases: index i is grey level 10 * i.
Bytes GreyPalette() {
  std::vector<std::array<uint8_t, 4>> entries;
  for (int i = 1; i <= 20; ++i) entries.push_back({uint8_t(10 * i), uint8_t(10 * i), uint8_t(10 * i), 255});
  return Palette(entries);
}

struct Expected {
  int x, y, z, colour;  // editor axes, colour index
};

struct SceneCase {
  const char* name;
  Bytes file;
  std::vector<Expected> voxels;  // in reading order
  int hiddenModels = 0;
};

Dict At(const char* t, const char* r = nullptr) {
  Dict d = {{"_t", t}};
  if (r) d.push_back({"_r", r});
  return d;
}

// A row of three voxels along .vox x (colours 1, 2, 3) under one transform.
Bytes RowScene(const Dict& frame) {
  return File({Model(3, 1, 1, {{0, 0, 0, 1}, {1, 0, 0, 2}, {2, 0, 0, 3}}), Transform(0, 1, -1, {}),
               Group(1, {2}), Transform(2, 3, 0, frame), Shape(3, 0), GreyPalette()});
}

TEST(VoxFileRead, ScenePlacement) {
  const SceneCase cases[] = {
      // Model 0 (2 x 2 x 4, centre (1, 1, 2)) at (-5, 0, 2), model 1 (3 x 3 x 3, centre (1, 1, 1)) at (3, 1, 1).
      {"two models",
       File({Model(2, 2, 4, {{0, 0, 0, 1}, {1, 1, 3, 2}}), Model(3, 3, 3, {{0, 0, 0, 3}, {2, 2, 2, 4}}),
             Transform(0, 1, -1, {}), Group(1, {2, 4}), Transform(2, 3, 0, At("-5 0 2")), Shape(3, 0),
             Transform(4, 5, 0, At("3 1 1")), Shape(5, 1), GreyPalette()}),
       {{-6, 0, -1, 1}, {-5, 3, 0, 2}, {2, 0, 0, 3}, {4, 2, 2, 4}}},
      // The root turns a quarter about z ((x, y) -> (-y, x)) after the inner translation: the
      // voxel's centre (1.5, 0.5, 0.5) goes to (-0.5, 1.5, 0.5), then by (10, 0, 0) into cell (9, 1, 0).
      {"enclosing transform composes",
       File({Model(1, 1, 1, {{0, 0, 0, 5}}), Transform(0, 1, -1, At("10 0 0", "17")), Group(1, {2}),
             Transform(2, 3, 0, At("1 0 0")), Shape(3, 0), GreyPalette()}),
       {{9, 0, 1, 5}}},
      // Rotations of a row of three, translated to (10, 20, 30). The centres about the pivot (1, 0, 0)
      // are (-0.5, 0.5, 0.5), (0.5, 0.5, 0.5) and (1.5, 0.5, 0.5).
      {"rotation identity (4)", RowScene(At("10 20 30", "4")), {{9, 30, 20, 1}, {10, 30, 20, 2}, {11, 30, 20, 3}}},
      // (x, y, z) -> (-y, x, z): the new x, -0.5, is cell -1; the new y, -0.5, 0.5, 1.5, cells -1, 0, 1.
      {"rotation quarter turn about z (17)",
       RowScene(At("10 20 30", "17")),
       {{9, 30, 19, 1}, {9, 30, 20, 2}, {9, 30, 21, 3}}},
      // x -> -x: 0.5, -0.5, -1.5 -> cells 0, -1, -2.
      {"rotation mirror of x (20)", RowScene(At("10 20 30", "20")), {{10, 30, 20, 1}, {9, 30, 20, 2}, {8, 30, 20, 3}}},
      // (x, y, z) -> (z, y, -x): the new x, 0.5, is cell 0; the new z, 0.5, -0.5, -1.5, cells 0, -1, -2.
      {"rotation quarter turn about y (70)",
       RowScene(At("10 20 30", "70")),
       {{10, 30, 20, 1}, {10, 29, 20, 2}, {10, 28, 20, 3}}},
      {"frame 0 among several frames",
       [] {
         Bytes c;
         Put32(c, 2);
         PutDict(c, {});
         for (uint32_t w : {3u, ~0u, 0u, 2u}) Put32(c, w);
         PutDict(c, {{"_f", "5"}, {"_t", "100 0 0"}});
         PutDict(c, {{"_f", "0"}, {"_t", "1 2 3"}});
         return File({Model(1, 1, 1, {{0, 0, 0, 1}}), Transform(0, 1, -1, {}), Group(1, {2}), Chunk("nTRN", c),
                      Shape(3, 0), GreyPalette()});
       }(),
       {{1, 3, 2, 1}}},
      // Without a scene graph a model stands centred on x and y, on the ground.
      {"version 150 without scene graph", File({Model(3, 3, 2, {{0, 0, 0, 1}, {2, 2, 1, 2}}), GreyPalette()}, 150),
       {{-1, 0, -1, 1}, {1, 1, 1, 2}}},
      {"hidden layer and hidden node left out",
       File({Model(1, 1, 1, {{0, 0, 0, 1}}), Model(1, 1, 1, {{0, 0, 0, 2}}), Model(1, 1, 1, {{0, 0, 0, 3}}),
             Transform(0, 1, -1, {}), Group(1, {2, 4, 6}), Transform(2, 3, 0, At("0 0 0")), Shape(3, 0),
             Transform(4, 5, 1, At("1 0 0")), Shape(5, 1), Transform(6, 7, 0, At("2 0 0"), {{"_hidden", "1"}}),
             Shape(7, 2), Layer(0, false), Layer(1, true), GreyPalette()}),
       {{0, 0, 0, 1}},
       2},
      // The first voxel at a position stays; the later model's voxel there gives way.
      {"overlapping models",
       File({Model(1, 1, 1, {{0, 0, 0, 1}}), Model(2, 1, 1, {{0, 0, 0, 2}, {1, 0, 0, 3}}), Transform(0, 1, -1, {}),
             Group(1, {2, 4}), Transform(2, 3, 0, At("0 0 0")), Shape(3, 0), Transform(4, 5, 0, At("1 0 0")),
             Shape(5, 1), GreyPalette()}),
       {{0, 0, 0, 1}, {1, 0, 0, 3}}},
      // Models far apart: overlaps are then found without a bitmap of the whole box.
      {"overlapping models in a wide scene",
       File({Model(1, 1, 1, {{0, 0, 0, 1}}), Model(1, 1, 1, {{0, 0, 0, 2}}), Transform(0, 1, -1, {}),
             Group(1, {2, 4, 6, 8}), Transform(2, 3, 0, At("-1000000 -1000000 0")), Shape(3, 0),
             Transform(4, 5, 0, At("5 6 7")), Shape(5, 0), Transform(6, 7, 0, At("5 6 7")), Shape(7, 1),
             Transform(8, 9, 0, At("1000000 1000000 9")), Shape(9, 1), GreyPalette()}),
       {{-1000000, 0, -1000000, 1}, {5, 7, 6, 1}, {1000000, 9, 1000000, 2}}},
  };
  for (const SceneCase& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    VoxScene scene;
    std::string error;
    ASSERT_TRUE(VoxFile::Read(c.file, scene, &error)) << error;
    ASSERT_EQ(scene.voxels.size(), c.voxels.size());
    for (size_t i = 0; i < c.voxels.size(); ++i) {
      const Expected& e = c.voxels[i];
      EXPECT_EQ(scene.voxels[i], (VoxVoxel{e.x, e.y, e.z, scene.palette[e.colour - 1]})) << "voxel " << i;
    }
    EXPECT_EQ(scene.hiddenModels, c.hiddenModels);
    EXPECT_EQ(log.ErrorCount(), 0);
  }
}

struct FixtureCase {
  const char* file;  // written by tests/fixtures/vox/make_fixtures.py
  std::vector<Expected> voxels;
  int placedModels = 1, frames = 1;
  int64_t outside = 0, withoutColour = 0, overlapping = 0;
};

// What other tools' files do, each beside what the same model gives unturned at the origin; the
// cells worked out from the voxels' centres about the pivot floor(size / 2), in .vox axes
// (x, y, z) and given here as the editor's (x, z, y). Colours 1, 2, 3, 4: red, green, blue, yellow.
TEST(VoxFileRead, FilesFromOtherTools) {
  const FixtureCase cases[] = {
      // One shape under transforms at 0 and 5: a bar of two (centres -0.5, 0.5) twice.
      {"instances.vox", {{-1, 0, 0, 1}, {0, 0, 0, 2}, {4, 0, 0, 1}, {5, 0, 0, 2}}, 2},
      // Mirrored, the centres -0.5, 0.5 become 0.5, -0.5: cells 0, -1, then at 2: 2, 1. The bars touch.
      {"flip-even.vox", {{-1, 0, 0, 1}, {0, 0, 0, 2}, {2, 0, 0, 1}, {1, 0, 0, 2}}, 2},
      // -0.5, 0.5, 1.5 become 0.5, -0.5, -1.5: cells 0, -1, -2, at 4: 4, 3, 2.
      {"flip-odd.vox",
       {{-1, 0, 0, 1}, {0, 0, 0, 2}, {1, 0, 0, 3}, {4, 0, 0, 1}, {3, 0, 0, 2}, {2, 0, 0, 3}},
       2},
      // A quarter turn about z, (x, y) -> (-y, x): the new x, -0.5, is cell -1; the new y, -0.5
      // and 0.5, cells -1 and 0, at y = 2: 1 and 2. The turned bar stands on the first one's end.
      {"turn-even.vox", {{-1, 0, 0, 1}, {0, 0, 0, 2}, {-1, 0, 1, 1}, {-1, 0, 2, 2}}, 2},
      {"turn-odd.vox",
       {{-1, 0, 0, 1}, {0, 0, 0, 2}, {1, 0, 0, 3}, {-1, 0, 1, 1}, {-1, 0, 2, 2}, {-1, 0, 3, 3}},
       2},
      // A half turn about z of a 2 x 2 square, (x, y) -> (-x, -y): voxel (x, y) lands in (-x, -y),
      // at x = 2: (2 - x, -y), beside the unturned square's cells x - 1, y - 1.
      {"half-turn.vox",
       {{-1, 0, -1, 1},
        {0, 0, -1, 2},
        {-1, 0, 0, 3},
        {0, 0, 0, 4},
        {2, 0, 0, 1},
        {1, 0, 0, 2},
        {2, 0, -1, 3},
        {1, 0, -1, 4}},
       2},
      // Three frames, one model each, no scene graph: the first, centred on x and y.
      {"frames-pack.vox", {{-1, 0, -1, 1}, {1, 0, 1, 1}}, 1, 3},
      // Key frames 0 and 4 of a transform and a shape: frame 0's model at frame 0's place.
      {"frames-keyed.vox", {{0, 0, 0, 1}}, 1, 5},
      // 2 x 2 x 2 on the ground: (0, 0, 0) lands in (-1, -1, 0); the four other records are lost.
      {"lossy.vox", {{-1, 0, -1, 1}}, 1, 1, 2, 1, 1},
  };
  for (const FixtureCase& c : cases) {
    SCOPED_TRACE(c.file);
    VoxScene scene;
    std::string error;
    ASSERT_TRUE(VoxFile::Read(SampleFile(c.file), scene, &error)) << error;
    ASSERT_EQ(scene.voxels.size(), c.voxels.size());
    for (size_t i = 0; i < c.voxels.size(); ++i) {
      const Expected& e = c.voxels[i];
      EXPECT_EQ(scene.voxels[i], (VoxVoxel{e.x, e.y, e.z, scene.palette[e.colour - 1]})) << "voxel " << i;
    }
    EXPECT_EQ(scene.placedModels, c.placedModels);
    EXPECT_EQ(scene.frames, c.frames);
    EXPECT_EQ(scene.voxelsOutside, c.outside);
    EXPECT_EQ(scene.voxelsWithoutColour, c.withoutColour);
    EXPECT_EQ(scene.overlappingVoxels, c.overlapping);
  }
}

// The uses of each colour index, for the palette a user sees after importing.
TEST(VoxFileRead, ColourUseCountsTheVoxelsOfEachIndex) {
  VoxScene scene;
  ASSERT_TRUE(VoxFile::Read(SampleFile("colour-use.vox"), scene));
  ASSERT_EQ(scene.colourUse.size(), 255u);
  std::map<int, int64_t> used;
  for (size_t i = 0; i < scene.colourUse.size(); ++i)
    if (scene.colourUse[i] > 0) used[int(i) + 1] = scene.colourUse[i];
  EXPECT_EQ(used, (std::map<int, int64_t>{{2, 2}, {5, 3}, {7, 2}, {8, 1}}));
}

// The limits count each placement's voxels (inside its size, with a colour, one per position) and
// open faces before anything is allocated; the refusal names both and the cost.
TEST(VoxFileRead, LimitsCountWhatThePlacementsAdd) {
  struct Case {
    const char* file;
    int64_t voxels, faces;
  } cases[] = {
      {"instances.vox", 4, 20},                  // two bars of two: 10 faces each
      {"half-turn.vox", 8, 32},                  // two 2 x 2 squares: 16 each
      {"lossy.vox", 1, 6},                       // one voxel kept of five
      {"instance-grid.vox", 2048000, 12288000},  // 1000 cubes of 2048 lone voxels
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Bytes file = SampleFile(c.file);
    VoxLimits limits;
    limits.bytesPerVoxel = 1000;
    limits.bytesPerFace = 1;
    limits.maxBytes = 1000 * c.voxels + c.faces;
    VoxScene scene;
    std::string error;
    EXPECT_TRUE(VoxFile::Read(file, scene, &error, limits)) << error;
    EXPECT_EQ(int64_t(scene.voxels.size()), c.voxels);
    --limits.maxBytes;
    EXPECT_FALSE(VoxFile::Read(file, scene, &error, limits));
    EXPECT_NE(error.find("the scene places " + std::to_string(c.voxels) + " voxels with " +
                         std::to_string(c.faces) + " open faces, which would take about "),
              std::string::npos)
        << error;
    limits = VoxLimits{};
    limits.maxVoxels = c.voxels - 1;
    EXPECT_FALSE(VoxFile::Read(file, scene, &error, limits));
    EXPECT_NE(error.find("more than the " + std::to_string(c.voxels - 1) + " a read may take"),
              std::string::npos)
        << error;
  }
}

struct BadCase {
  const char* name;
  Bytes file;
  const char* error;
};

Bytes Header(int version) {
  Bytes b = {'V', 'O', 'X', ' '};
  Put32(b, uint32_t(version));
  return b;
}

// A scene with the one model `model` under the graph `nodes` (root 0 first).
Bytes Graph(std::initializer_list<Bytes> nodes) {
  std::vector<Bytes> chunks = {Model(1, 1, 1, {{0, 0, 0, 1}})};
  chunks.insert(chunks.end(), nodes.begin(), nodes.end());
  return File(chunks);
}

// One model of 65536 voxels placed 257 times: more than VoxFile::kMaxVoxels from 256 KiB.
Bytes ManyPlacements() {
  std::vector<RawVoxel> voxels;
  for (int x = 0; x < 256; ++x)
    for (int y = 0; y < 256; ++y) voxels.push_back({uint8_t(x), uint8_t(y), 0, 1});
  std::vector<Bytes> chunks = {Model(256, 256, 1, voxels), Transform(0, 1, -1, {})};
  std::vector<int> children;
  for (int i = 0; i < 257; ++i) children.push_back(2 + 2 * i);
  chunks.push_back(Group(1, children));
  for (int i = 0; i < 257; ++i) {
    std::string t = "0 0 " + std::to_string(i);
    chunks.push_back(Transform(2 + 2 * i, 3 + 2 * i, 0, {{"_t", t}}));
    chunks.push_back(Shape(3 + 2 * i, 0));
  }
  return File(chunks);
}

TEST(VoxFileRead, BadInputIsRefusedAndLeavesTheResultAlone) {
  const Bytes oneModel = Model(1, 1, 1, {{0, 0, 0, 1}});
  const BadCase cases[] = {
      {"empty", {}, "not a .vox file"},
      {"other magic", Cat({{'V', 'O', 'X', '!'}, Words({200})}), "not a .vox file"},
      {"unknown version", File({oneModel}, 100), "version 100 is not supported"},
      {"no MAIN chunk", Cat({Header(200), Chunk("PACK", Words({1}))}), "MAIN chunk is missing"},
      {"header only", Header(150), "ends before its MAIN chunk"},
      {"MAIN larger than the file", Cat({Header(200), Words({0x4e49414d, 0, 1000})}),
       "the MAIN chunk claims 1000 bytes but only 0 remain"},
      {"chunk larger than MAIN", File({Cat({Chunk("NOTE", {}), Words({0x45544f4e, 0x7fffffff, 0})})}),
       "the NOTE chunk at byte 32 claims 2147483647 bytes but only 0 remain"},
      {"negative chunk size", File({Cat({Bytes{'N', 'O', 'T', 'E'}, Words({~0u, 0})})}),
       "claims 4294967295 bytes"},
      {"chunk header cut short", File({Bytes{'N', 'O', 'T', 'E', 0, 0}}),
       "the chunk at byte 20 is cut short"},
      {"model above 256", File({Model(257, 1, 1, {})}),
       "model 0 measures 257 x 1 x 1; the format allows 1 to 256"},
      {"model of size 0", File({Model(4, 0, 4, {})}), "allows 1 to 256"},
      {"negative model size", File({Model(-1, 4, 4, {})}), "allows 1 to 256"},
      {"more voxels than bytes",
       File({Chunk("SIZE", Words({1, 1, 1})), Chunk("XYZI", Words({1000, 0x01000000}))}),
       "model 0 claims 1000 voxels but its XYZI chunk has room for 1"},
      {"negative voxel count", File({Chunk("SIZE", Words({1, 1, 1})), Chunk("XYZI", Words({~0u}))}),
       "claims -1 voxels"},
      {"XYZI without SIZE", File({Chunk("XYZI", Words({0}))}), "has no SIZE chunk before it"},
      {"SIZE without XYZI", File({oneModel, Chunk("SIZE", Words({1, 1, 1}))}), "has no XYZI chunk after it"},
      {"SIZE after SIZE", File({Chunk("SIZE", Words({1, 1, 1})), oneModel}), "follows a SIZE chunk"},
      {"short palette", File({oneModel, Chunk("RGBA", Bytes(1020, 0))}),
       "holds 1020 bytes; a palette needs 1024"},
      {"cut-short transform node", File({oneModel, Chunk("nTRN", Words({0, 0, 1}))}),
       "the nTRN chunk at byte 64 ends early"},
      {"dictionary count beyond the chunk", File({oneModel, Chunk("nTRN", Words({0, 0x10000000}))}),
       "holds an impossible count"},
      {"string beyond the chunk", File({oneModel, Chunk("LAYR", Words({0, 1, 200}))}),
       "LAYR chunk at byte 64"},
      {"group count beyond the chunk", File({oneModel, Chunk("nGRP", Words({1, 0, 1000, 2}))}), "nGRP chunk"},
      {"cycle", Graph({Transform(0, 1, -1, {}), Group(1, {2}), Transform(2, 1, 0, {})}),
       "the scene graph has a cycle through node 1"},
      {"node that is its own child", Graph({Transform(0, 1, -1, {}), Group(1, {1})}), "cycle through node 1"},
      {"cycle through the root", Graph({Transform(0, 1, -1, {}), Group(1, {0})}), "cycle through node 0"},
      {"dangling child",
       Graph({Transform(0, 1, -1, {}), Group(1, {2, 9}), Transform(2, 3, 0, {}), Shape(3, 0)}),
       "node 1 refers to node 9, which does not exist"},
      {"dangling model", Graph({Transform(0, 1, -1, {}), Group(1, {2}), Transform(2, 3, 0, {}), Shape(3, 4)}),
       "node 3 refers to model 4, but the file holds 1 models"},
      {"no root", Graph({Group(1, {2}), Transform(2, 3, 0, {}), Shape(3, 0)}), "no root node 0"},
      {"node id twice", Graph({Transform(0, 1, -1, {}), Group(1, {}), Group(1, {})}), "holds node 1 twice"},
      {"rotation with a column of 3", Graph({Transform(0, 1, -1, {{"_r", "3"}}), Shape(1, 0)}),
       "node 0 has an invalid rotation \"3\""},
      {"rotation with a repeated column", Graph({Transform(0, 1, -1, {{"_r", "5"}}), Shape(1, 0)}),
       "invalid rotation"},
      {"rotation not a number", Graph({Transform(0, 1, -1, {{"_r", "x"}}), Shape(1, 0)}), "invalid rotation"},
      {"translation of two numbers", Graph({Transform(0, 1, -1, At("1 2")), Shape(1, 0)}),
       "node 0 has an invalid translation \"1 2\""},
      {"translation of four numbers", Graph({Transform(0, 1, -1, At("1 2 3 4")), Shape(1, 0)}),
       "invalid translation"},
      {"translation beyond 32 bits", Graph({Transform(0, 1, -1, At("1 2 4294967296")), Shape(1, 0)}),
       "invalid translation"},
      {"model too far from the origin", Graph({Transform(0, 1, -1, At("1048576 0 0")), Shape(1, 0)}),
       "the scene places model 0 more than 1048575 voxels from the origin"},
      {"translations adding up too far",
       Graph({Transform(0, 1, -1, At("2147483647 0 0")), Transform(1, 2, -1, At("2147483647 0 0")),
              Shape(2, 0)}),
       "more than 1048575 voxels from the origin"},
      {"more voxels than a read may produce", ManyPlacements(),
       "the scene places 16842752 voxels, more than the 16777216 a read may take"},
      {"cycle below a shared node", SampleFile("instance-cycle.vox"),
       "the scene graph has a cycle through node 1"},
      {"more paths than a read may walk", SampleFile("instance-paths.vox"),
       "the scene graph reaches more than 1048576 nodes through its instances"},
      {"voxels in another tool's chunk", SampleFile("foreign-chunk.vox"),
       "the TDCZ chunk at byte 44 is not understood; the SIZE chunk at byte 20 before it needs an XYZI "
       "chunk"},
      {"another tool's chunk last", File({Chunk("SIZE", Words({1, 1, 1})), Chunk("TDCZ", Words({0}))}),
       "the TDCZ chunk at byte 44 is not understood"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    VoxScene scene;
    scene.voxels = {{1, 2, 3, Color::Red()}};
    std::string error;
    EXPECT_FALSE(VoxFile::Read(c.file, scene, &error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(scene.voxels, (std::vector<VoxVoxel>{{1, 2, 3, Color::Red()}}));
    EXPECT_TRUE(scene.palette.empty());
  }
}

// Every prefix of a file, once as it is (MAIN then claims more than remains) and once with MAIN's
// size cut to the prefix, so the reader walks into every partial chunk. Run under the sanitizers.
TEST(VoxFileRead, TruncatedInputs) {
  std::vector<VoxVoxel> voxels;
  for (int i = 0; i < 300; i += 7) voxels.push_back({i, i % 5, -i, Rgb(i % 256, 3, 4)});
  Bytes written;
  ASSERT_TRUE(VoxFile::Write(voxels, {}, written));
  LogCapture log;
  for (const Bytes& full : {SampleFile("UnevenSizes.vox"), written}) {
    VoxScene whole;
    ASSERT_TRUE(VoxFile::Read(full, whole));
    for (size_t n = 0; n < full.size(); ++n) {
      Bytes prefix(full.begin(), full.begin() + n);
      VoxScene scene;
      std::string error;
      EXPECT_FALSE(VoxFile::Read(prefix, scene, &error)) << n;
      EXPECT_FALSE(error.empty());
      if (n < 20) continue;
      uint32_t children = uint32_t(n - 20);
      for (int i = 0; i < 4; ++i) prefix[16 + i] = uint8_t(children >> (8 * i));
      error.clear();
      if (VoxFile::Read(prefix, scene, &error)) {
        EXPECT_LE(scene.voxels.size(), whole.voxels.size()) << n;
      } else {
        EXPECT_FALSE(error.empty()) << n;
      }
    }
  }
}

}  // namespace
}  // namespace vw
