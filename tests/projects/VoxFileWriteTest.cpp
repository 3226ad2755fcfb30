#include <gtest/gtest.h>

#include "engine/Log.h"
#include "projects/VoxFile.h"
#include "projects/VoxTestFiles.h"

namespace vw {
namespace {

using namespace voxtest;

Bytes FromHex(const std::string& hex) {
  Bytes b;
  std::string digits;
  for (char c : hex) {
    if (c == ' ' || c == '\n') continue;
    digits += c;
    if (digits.size() == 2) {
      b.push_back(uint8_t(std::stoi(digits, nullptr, 16)));
      digits.clear();
    }
  }
  return b;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// One red voxel at (1, 2, 3): .vox (1, 3, 2), a 1 x 1 x 1 model translated there.
TEST(VoxFileWrite, GoldenBytes) {
  Bytes out;
  VoxWriteStats stats;
  ASSERT_TRUE(VoxFile::Write(std::vector<VoxVoxel>{{1, 2, 3, Color::Red()}}, {}, out, nullptr, &stats));
  Bytes expected =
      Cat({Text("VOX "), FromHex("c8000000"), Text("MAIN"), FromHex("00000000 00000000"), Text("SIZE"),
           FromHex("0c000000 00000000 01000000 01000000 01000000"),  //
           Text("XYZI"), FromHex("08000000 00000000 01000000 00000001"),
           // root transform: id 0, no attributes, child 1, reserved, no layer, one empty frame
           Text("nTRN"), FromHex("1c000000 00000000 00000000 00000000 01000000 ffffffff ffffffff"),
           FromHex("01000000 00000000"),
           // group 1 with child 2
           Text("nGRP"), FromHex("10000000 00000000 01000000 00000000 01000000 02000000"),
           // transform 2: child 3, layer 0, one frame {"_t": "1 3 2"}
           Text("nTRN"), FromHex("2b000000 00000000 02000000 00000000 03000000 ffffffff 00000000"),
           FromHex("01000000 01000000 02000000"), Text("_t"), FromHex("05000000"), Text("1 3 2"),
           // shape 3 showing model 0
           Text("nSHP"), FromHex("14000000 00000000 03000000 00000000 01000000 00000000 00000000"),
           Text("LAYR"), FromHex("0c000000 00000000 00000000 00000000 ffffffff"), Text("RGBA"),
           FromHex("00040000 00000000 ff0000ff")});
  uint32_t children = uint32_t(expected.size() + 255 * 4 - 20);
  for (int i = 0; i < 4; ++i) expected[16 + i] = uint8_t(children >> (8 * i));
  for (int i = 1; i < 256; ++i) expected.insert(expected.end(), {0, 0, 0, 0xff});
  EXPECT_EQ(out, expected);
  EXPECT_EQ(stats.models, 1);
  EXPECT_EQ(stats.colours, 1);
  EXPECT_EQ(stats.mergedColours, 0);
}

// .vox -> voxels -> .vox -> voxels keeps every voxel and colour.
TEST(VoxFileWrite, SampleFilesRoundTrip) {
  for (const char* name : {"UnevenSizes.vox", "Hazmat.vox", "Hazmat2.vox"}) {
    SCOPED_TRACE(name);
    VoxScene first, second;
    ASSERT_TRUE(VoxFile::Read(SampleFile(name), first));
    Bytes written;
    VoxWriteStats stats;
    LogCapture log;
    ASSERT_TRUE(VoxFile::Write(first.voxels, {}, written, nullptr, &stats));
    EXPECT_EQ(stats.models, 1);
    EXPECT_EQ(stats.mergedColours, 0);
    std::string error;
    ASSERT_TRUE(VoxFile::Read(written, second, &error)) << error;
    EXPECT_EQ(second.version, 200);
    EXPECT_EQ(Sorted(second.voxels), Sorted(first.voxels));
    EXPECT_EQ(log.Entries().size(), 0u);
  }
}

// A model wider than 256 on two axes becomes several models that read back to the same voxels.
TEST(VoxFileWrite, LargeModelBecomesSeveralModels) {
  std::vector<VoxVoxel> voxels;
  for (int x = -300; x < 300; ++x) voxels.push_back({x, 0, 0, Rgb(x & 0x7f, 10, 20)});  // three tiles along x
  for (int y = 1; y < 300; ++y) voxels.push_back({0, y, 0, Rgb(5, y & 0x3f, 20)});      // two along .vox z
  voxels.push_back({-300, 299, 255, Color::White()});                                   // a corner tile
  voxels.push_back({299, 0, -256, Color::White()});                                     // and one below
  Bytes written;
  VoxWriteStats stats;
  LogCapture log;
  ASSERT_TRUE(VoxFile::Write(voxels, {}, written, nullptr, &stats));
  EXPECT_EQ(stats.models, 6);
  EXPECT_EQ(stats.mergedColours, 0);
  VoxScene scene;
  std::string error;
  ASSERT_TRUE(VoxFile::Read(written, scene, &error)) << error;
  EXPECT_EQ(scene.placedModels, 6);
  EXPECT_EQ(scene.overlappingVoxels, 0);
  EXPECT_EQ(Sorted(scene.voxels), Sorted(voxels));
}

// Beyond 255 colours each rarer colour takes the nearest of the 255 most used.
TEST(VoxFileWrite, ColoursBeyondThePaletteMergeIntoTheNearestMostUsed) {
  std::vector<VoxVoxel> voxels;
  for (int i = 0; i < 255; ++i)
    for (int k = 0; k < 3; ++k) voxels.push_back({i, k, 0, Rgb(i, 0, 0)});
  voxels.push_back({0, 0, 5, Rgb(10, 1, 0)});   // nearest: (10, 0, 0)
  voxels.push_back({0, 0, 6, Rgb(200, 0, 3)});  // nearest: (200, 0, 0)
  voxels.push_back({0, 0, 7, Rgb(10, 1, 0)});
  Bytes written;
  VoxWriteStats stats;
  ASSERT_TRUE(VoxFile::Write(voxels, {}, written, nullptr, &stats));
  EXPECT_EQ(stats.colours, 255);
  EXPECT_EQ(stats.mergedColours, 2);

  VoxScene scene;
  ASSERT_TRUE(VoxFile::Read(written, scene));
  std::vector<VoxVoxel> expected = voxels;
  expected[765].color = expected[767].color = Rgb(10, 0, 0);
  expected[766].color = Rgb(200, 0, 0);
  EXPECT_EQ(Sorted(scene.voxels), Sorted(expected));
}

// The editor's palette slots go first, so that the file's palette begins as the editor's did,
// repeats included; a slot colour no voxel uses gets a place only while the voxels leave one.
TEST(VoxFileWrite, PaletteSlotsComeFirst) {
  const Color a = Rgb(1, 2, 3), b = Rgb(4, 5, 6), c = Rgb(7, 8, 9), d = Rgb(10, 11, 12);
  std::vector<VoxVoxel> voxels = {{0, 0, 0, a}, {1, 0, 0, b}, {2, 0, 0, b}};
  Bytes written;
  ASSERT_TRUE(VoxFile::Write(voxels, std::vector<Color>{c, a, c, d, a}, written));
  VoxScene scene;
  ASSERT_TRUE(VoxFile::Read(written, scene));
  EXPECT_EQ(std::vector<Color>(scene.palette.begin(), scene.palette.begin() + 7),
            (std::vector<Color>{c, a, c, d, a, b, Color::Black()}));
  EXPECT_EQ(Sorted(scene.voxels), Sorted(voxels));

  voxels.clear();
  for (int i = 0; i < 255; ++i) voxels.push_back({i, 0, 0, Rgb(i, 100, 100)});
  ASSERT_TRUE(VoxFile::Write(voxels, std::vector<Color>{c, Rgb(7, 100, 100)}, written));
  ASSERT_TRUE(VoxFile::Read(written, scene));
  EXPECT_EQ(scene.palette[0], Rgb(7, 100, 100));
  EXPECT_EQ(scene.palette[1], Rgb(0, 100, 100));
  EXPECT_EQ(Sorted(scene.voxels), Sorted(voxels));
}

TEST(VoxFileWrite, EmptyModelAndPositionsOutOfRange) {
  Bytes written;
  VoxWriteStats stats;
  ASSERT_TRUE(VoxFile::Write({}, {}, written, nullptr, &stats));
  EXPECT_EQ(stats.models, 1);
  VoxScene scene;
  ASSERT_TRUE(VoxFile::Read(written, scene));
  EXPECT_TRUE(scene.voxels.empty());

  for (VoxVoxel far :
       {VoxVoxel{VoxFile::kMaxCoordinate + 1, 0, 0, {}}, VoxVoxel{0, 0, -VoxFile::kMaxCoordinate - 1, {}}}) {
    Bytes out = {1, 2, 3};
    std::string error;
    std::vector<VoxVoxel> voxels = {{0, 0, 0, {}}, far};
    EXPECT_FALSE(VoxFile::Write(voxels, {}, out, &error));
    EXPECT_NE(error.find("lies more than 1048575 voxels from the origin"), std::string::npos) << error;
    EXPECT_EQ(out, (Bytes{1, 2, 3}));
  }
  // The farthest positions allowed read back.
  std::vector<VoxVoxel> corners = {
      {VoxFile::kMaxCoordinate, -VoxFile::kMaxCoordinate, 0, Color::White()},
      {-VoxFile::kMaxCoordinate, VoxFile::kMaxCoordinate, VoxFile::kMaxCoordinate, {}}};
  ASSERT_TRUE(VoxFile::Write(corners, {}, written));
  ASSERT_TRUE(VoxFile::Read(written, scene));
  EXPECT_EQ(Sorted(scene.voxels), Sorted(corners));
}

}  // namespace
}  // namespace vw
