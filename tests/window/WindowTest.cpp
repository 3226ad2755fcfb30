#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "WindowHarness.h"
#include "camera/OrbitCamera.h"
#include "engine/Camera.h"
#include "scenes/EditingScene.h"
#include "scenes/ProvisionalAdd.h"
#include "world/MeshBuilder.h"

namespace vw {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = MakeTempDirectory();
    ASSERT_FALSE(dir.empty());
  }
  void TearDown() override {
    // Kept for a look when something failed, or when VW_KEEP_SHOTS is set.
    if (HasFailure() || std::getenv("VW_KEEP_SHOTS"))
      std::printf("screenshots kept in %s\n", dir.c_str());
    else
      std::system(("rm -rf '" + dir + "'").c_str());
  }

  // Runs the session's replay in the window; the log must be free of errors.
  void RunWindow(Session& session) {
    std::string log;
    int status = 0;
    bool ran = session.Run(log, status);
    ASSERT_TRUE(ran) << "exit status " << status << "\n" << log << "\nreplay:\n" << session.script();
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    EXPECT_NE(log.find("Voxelwright closed"), std::string::npos) << log;
  }

  // The screenshot agrees with the headless scene from the same pose: voxels where the
  // scene has voxels, floor where it has floor.
  Picture Check(Session& session, HeadlessEditor& editor, int shot) {
    Texture2D image(1, 1);
    EXPECT_TRUE(session.LoadShot(shot, image)) << "screenshot " << shot << " in " << dir;
    session.Pose(shot);
    Picture pic = Examine(editor, image);
    EXPECT_GT(pic.voxelSamples, 30) << "screenshot " << shot;
    EXPECT_GT(pic.floorSamples, 1000) << "screenshot " << shot;
    std::string notes;
    for (const std::string& n : pic.mismatchNotes) notes += n + "\n";
    EXPECT_LE(pic.mismatches, (pic.voxelSamples + pic.floorSamples) / 100)
        << "screenshot " << shot << " in " << dir << "\n"
        << notes;
    return pic;
  }

  // Every pair of face orientations in view reads differently.
  static void ExpectFacesDiffer(const Picture& pic, int minSamples = 12) {
    std::vector<std::pair<int, Color>> faces;
    for (const auto& [face, colour] : pic.faceColour)
      if (pic.faceSamples.at(face) >= minSamples) faces.emplace_back(face, colour);
    ASSERT_GE(faces.size(), 2u);
    for (size_t i = 0; i < faces.size(); ++i)
      for (size_t j = i + 1; j < faces.size(); ++j) {
        const Color &a = faces[i].second, &b = faces[j].second;
        float d = std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
        EXPECT_GT(d, 0.04f) << "faces " << faces[i].first << " and " << faces[j].first;
      }
  }

  static bool Sees(const Picture& pic, int face) {
    auto it = pic.faceSamples.find(face);
    return it != pic.faceSamples.end() && it->second >= 12;
  }

  std::string dir;
};

enum Face { kPlusX, kMinusX, kPlusY, kMinusY, kPlusZ, kMinusZ };

// Presses on the floor and on voxel tops, with the mouse and with a finger: the window shows
// the voxels in the default look and, after the colours switch, in their own colour.
TEST_F(WindowTest, PressesPlaceVoxelsThatShowInTheirColourOverTheFloor) {
  HeadlessEditor editor(kWidth, kHeight);
  Session session(editor, dir, kWidth, kHeight);
  session.Click(editor.Screen({0, -0.5f, 0}));
  session.Click(editor.Screen({0, 0.5f, 0}));    // on top of the first
  session.Click(editor.Screen({0, -0.5f, -2}));  // floor, nearer the camera
  session.Tap(editor.Screen({-2, -0.5f, 0}));    // a finger, held back for the gesture check
  session.Tap(editor.Screen({-2, 0.5f, 0}));
  ASSERT_EQ(editor.builder().VoxelCount(), 5);
  ASSERT_TRUE(editor.builder().HasVoxel({0, 1, 0}));
  ASSERT_TRUE(editor.builder().HasVoxel({-2, 1, 0}));
  int defaultLook = session.Screenshot();
  session.Click(editor.ElementCentre("ColoursToggle"));
  int customLook = session.Screenshot();
  RunWindow(session);

  Picture clay = Check(session, editor, defaultLook);
  Picture colours = Check(session, editor, customLook);
  for (const Picture* pic : {&clay, &colours}) {
    EXPECT_TRUE(Sees(*pic, kPlusY) && Sees(*pic, kMinusX) && Sees(*pic, kMinusZ));
    ExpectFacesDiffer(*pic);
  }
  // Under the near-white light the voxels keep the hue they were placed in.
  Color own = editor.scene().FindObjectOfType<ProvisionalAdd>()->color;
  for (const auto& [face, c] : colours.faceColour) {
    if (colours.faceSamples[face] < 12) continue;
    EXPECT_NEAR(c.g / c.r, own.g / own.r, 0.12f) << "face " << face;
    EXPECT_NEAR(c.b / c.r, own.b / own.r, 0.12f) << "face " << face;
  }
  // The default look is clay with a hint of the colour: paler than the colours themselves.
  EXPECT_GT(clay.faceColour[kPlusY].b / clay.faceColour[kPlusY].r,
            colours.faceColour[kPlusY].b / colours.faceColour[kPlusY].r + 0.2f);
}

TEST_F(WindowTest, SurvivesResizesAndCloses) {
  HeadlessEditor editor(kWidth, kHeight);
  Session session(editor, dir, kWidth, kHeight);
  session.Click(editor.Screen({0, -0.5f, 0}));
  session.Resize(1000, 640);
  session.Click(editor.Screen({0, 0.5f, 0}));  // placed in the resized window's layout
  int small = session.Screenshot();
  session.Resize(1500, 820);
  int large = session.Screenshot();
  session.Wait(5);
  RunWindow(session);
  ASSERT_EQ(editor.builder().VoxelCount(), 2);

  Texture2D image(1, 1);
  ASSERT_TRUE(session.LoadShot(small, image));
  EXPECT_EQ(image.width(), 1000);
  EXPECT_EQ(image.height(), 640);
  ASSERT_TRUE(session.LoadShot(large, image));
  EXPECT_EQ(image.width(), 1500);
  EXPECT_EQ(image.height(), 820);
  Check(session, editor, small);
  Check(session, editor, large);
}

// Right-drag orbits half way round, the middle button and Shift + right-drag pan, the wheel
// zooms toward the cursor; none of it adds a voxel.
TEST_F(WindowTest, MouseOrbitPanAndZoomShowTheModelFromAnotherSide) {
  HeadlessEditor editor(kWidth, kHeight);
  Session session(editor, dir, kWidth, kHeight);
  session.Click(editor.Screen({0, -0.5f, 0}));
  session.Click(editor.Screen({0, 0.5f, 0}));
  session.Click(editor.Screen({0, 1.5f, 0}));
  session.Click(editor.Screen({0, -0.5f, -1}));
  session.Click(editor.ElementCentre("ColoursToggle"));
  ASSERT_EQ(editor.builder().VoxelCount(), 4);
  int front = session.Screenshot();

  // 0.3 degrees per pixel: 600 pixels turn the view by 180 degrees.
  session.MouseDrag(-2, {340, 360}, {940, 360}, 30);
  int back = session.Screenshot();
  session.MouseDrag(-3, {640, 400}, {460, 330}, 12);
  int panned = session.Screenshot();
  session.MouseDrag(-2, {500, 300}, {620, 300}, 8, true);
  int shiftPanned = session.Screenshot();
  Vector2 cursor = editor.Screen({0, 1, 0});
  session.Wheel(cursor, 3);
  int zoomed = session.Screenshot();
  RunWindow(session);
  EXPECT_EQ(editor.builder().VoxelCount(), 4);

  Picture a = Check(session, editor, front);
  Picture b = Check(session, editor, back);
  Picture c = Check(session, editor, panned);
  Picture d = Check(session, editor, shiftPanned);
  Picture e = Check(session, editor, zoomed);
  // From the front the -x and -z sides show; from behind the +x and +z sides.
  EXPECT_TRUE(Sees(a, kMinusX) && Sees(a, kMinusZ) && !Sees(a, kPlusX) && !Sees(a, kPlusZ));
  EXPECT_TRUE(Sees(b, kPlusX) && Sees(b, kPlusZ) && !Sees(b, kMinusX) && !Sees(b, kMinusZ));
  ExpectFacesDiffer(a);
  ExpectFacesDiffer(b);
  // Pans carry the model with the pointer.
  Vector2 moved = c.voxelCentroid - b.voxelCentroid;
  EXPECT_NEAR(moved.x, -180, 25);
  EXPECT_NEAR(moved.y, -70, 25);
  EXPECT_NEAR(d.voxelCentroid.x - c.voxelCentroid.x, 120, 25);
  EXPECT_NEAR(d.voxelCentroid.y, c.voxelCentroid.y, 10);
  // Three wheel steps toward the model: bigger, the point under the cursor still under it.
  EXPECT_GT(e.voxelSamples, d.voxelSamples * 2);
  EXPECT_LT((editor.Screen({0, 1, 0}) - cursor).Magnitude(), 3.0f);
}

// Two fingers on the view pan and zoom the camera, and neither finger reaches the tools.
TEST_F(WindowTest, TwoFingersPanAndPinchWithoutAddingVoxels) {
  HeadlessEditor editor(kWidth, kHeight);
  Session session(editor, dir, kWidth, kHeight);
  session.Click(editor.Screen({0, -0.5f, 0}));
  session.Click(editor.Screen({0, 0.5f, 0}));
  session.Click(editor.ElementCentre("ColoursToggle"));
  int start = session.Screenshot();
  // Spread apart around the model: zoom in.
  Vector2 m = editor.Screen({0, 0.5f, 0});
  session.TwoFingers(m + Vector2(-60, -20), m + Vector2(60, 20), m + Vector2(-150, -50), m + Vector2(150, 50),
                     10);
  int pinched = session.Screenshot();
  // Both fingers to the right: pan.
  session.TwoFingers({500, 300}, {600, 300}, {650, 300}, {750, 300}, 10);
  int panned = session.Screenshot();
  RunWindow(session);
  EXPECT_EQ(editor.builder().VoxelCount(), 2);

  Picture a = Check(session, editor, start);
  Picture b = Check(session, editor, pinched);
  Picture c = Check(session, editor, panned);
  EXPECT_GT(b.voxelSamples, a.voxelSamples * 2);
  EXPECT_NEAR(c.voxelCentroid.x - b.voxelCentroid.x, 150, 25);
}

}  // namespace
}  // namespace vw
