#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "WindowHarness.h"
#include "camera/OrbitCamera.h"
#include "engine/Camera.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "scenes/EditingScene.h"
#include "world/MeshBuilder.h"

namespace vw {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

class WindowTest : public WindowFixture {
 protected:
  // The replay runs to the end and the window closes normally.
  void RunWindow(Session& session) {
    ASSERT_FALSE(session.script().empty());
    WindowFixture::RunWindow(session);
    EXPECT_NE(lastLog.find("Voxelwright closed"), std::string::npos) << lastLog;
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

  // New voxels are pale grey, close to the floor's tone on their shaded sides: the pictures
  // are read with the model flood-painted in the palette's orange (slot 1) through `face`,
  // a point on one of its voxels. Add is selected again afterwards.
  static void PaintOrange(Session& session, HeadlessEditor& editor, Vector3 face) {
    session.Click(editor.ElementCentre("Slot", 1));
    session.Click(editor.ElementCentre("Bucket"));
    session.Click(editor.Screen(face));
    session.Click(editor.ElementCentre("Add"));
  }

  static bool Sees(const Picture& pic, int face) {
    auto it = pic.faceSamples.find(face);
    return it != pic.faceSamples.end() && it->second >= 12;
  }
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
  // The orange palette slot, then the Paint tool over each voxel.
  session.Click(editor.ElementCentre("Slot", 1));
  const Color own = editor.session().color;
  session.Click(editor.ElementCentre("Paint"));
  for (Vector3 p : {Vector3(0, 1.5f, 0), Vector3(0, 0, -0.5f), Vector3(0, 0.5f, -2), Vector3(-2, 1.5f, 0),
                    Vector3(-2, 0, -0.5f)})
    session.Click(editor.Screen(p));
  for (Vector3 v :
       {Vector3(0, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, -2), Vector3(-2, 0, 0), Vector3(-2, 1, 0)})
    ASSERT_EQ(editor.builder().GetVoxel(v)->color, own);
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
  // Under the near-white light the voxels keep the hue they were painted in.
  for (const auto& [face, c] : colours.faceColour) {
    if (colours.faceSamples[face] < 12) continue;
    EXPECT_NEAR(c.g / c.r, own.g / own.r, 0.12f) << "face " << face;
    EXPECT_NEAR(c.b / c.r, own.b / own.r, 0.12f) << "face " << face;
  }
  // The default look is clay with a hint of the colour: paler than the colours themselves.
  EXPECT_GT(clay.faceColour[kPlusY].b / clay.faceColour[kPlusY].r,
            colours.faceColour[kPlusY].b / colours.faceColour[kPlusY].r + 0.2f);
}

// The editing tools end to end: a box filled on the floor, a colour picked on the hue slider
// and the saturation/value square, the box flood-painted with it; Undo brings back the grey
// box and then the empty floor, Redo the box and then its colour.
TEST_F(WindowTest, PickPaintFillUndoRedo) {
  HeadlessEditor editor(kWidth, kHeight);
  Session session(editor, dir, kWidth, kHeight);
  MeshBuilder& b = editor.builder();
  session.Click(editor.ElementCentre("ColoursToggle"));
  session.Click(editor.ElementCentre("Fill"));
  session.Click(editor.Screen({-2, -0.5f, -2}));  // first corner: the cell on the floor there
  session.Click(editor.Screen({2, -0.5f, 1}));
  ASSERT_EQ(b.VoxelCount(), 5 * 4);
  ASSERT_EQ(b.GetVoxel({2, 0, 1})->color, Voxel::kDefaultColor);
  // Hue near red on the slider, then the square's upper right: a strong orange red.
  Rect hue = editor.ElementRect("Hue");
  session.Click({hue.x + hue.width * 0.04f, hue.y + hue.height * 0.5f});
  Rect square = editor.ElementRect("Saturation Value");
  session.Click({square.x + square.width * 0.9f, square.y + square.height * 0.9f});
  const Color picked = editor.session().color;
  ASSERT_GT(picked.r - picked.b, 0.5f);
  session.Click(editor.ElementCentre("Bucket"));
  session.Click(editor.Screen({0, 0.5f, 0}));
  ASSERT_EQ(b.GetVoxel({-2, 0, -2})->color, picked);
  int painted = session.Screenshot();

  session.Click(editor.ElementCentre("Undo"));
  ASSERT_EQ(b.GetVoxel({-2, 0, -2})->color, Voxel::kDefaultColor);
  int grey = session.Screenshot();
  session.Click(editor.ElementCentre("Undo"));
  ASSERT_EQ(b.VoxelCount(), 0);
  int empty = session.Screenshot();
  session.Click(editor.ElementCentre("Redo"));
  session.Click(editor.ElementCentre("Redo"));
  ASSERT_EQ(b.VoxelCount(), 20);
  ASSERT_EQ(b.GetVoxel({2, 0, 1})->color, picked);
  int redone = session.Screenshot();
  RunWindow(session);

  Picture a = Check(session, editor, painted);
  Picture d = Check(session, editor, redone);
  Texture2D image(1, 1);
  ASSERT_TRUE(session.LoadShot(grey, image));
  session.Pose(grey);
  Picture g = Examine(editor, image);
  ASSERT_TRUE(session.LoadShot(empty, image));
  session.Pose(empty);
  Picture e = Examine(editor, image);
  // The headless scene holds the box again; in the emptied picture the floor shows there.
  EXPECT_EQ(e.voxelSamples, a.voxelSamples);
  EXPECT_GE(e.mismatches, e.voxelSamples * 9 / 10);
  EXPECT_TRUE(LooksLikeFloor(e.faceColour[kPlusY]));
  EXPECT_EQ(g.voxelSamples, a.voxelSamples);
  EXPECT_EQ(d.voxelSamples, a.voxelSamples);
  // Painted: the top faces read orange red; undone: grey; redone: the painted colour again.
  Color top = a.faceColour[kPlusY], greyTop = g.faceColour[kPlusY], again = d.faceColour[kPlusY];
  EXPECT_GT(top.r - top.b, 0.4f);
  EXPECT_LT(std::fabs(greyTop.r - greyTop.b), 0.15f);
  EXPECT_NEAR(again.r, top.r, 0.02f);
  EXPECT_NEAR(again.g, top.g, 0.02f);
  EXPECT_NEAR(again.b, top.b, 0.02f);
}

TEST_F(WindowTest, SurvivesResizesAndCloses) {
  HeadlessEditor editor(kWidth, kHeight);
  Session session(editor, dir, kWidth, kHeight);
  session.Click(editor.Screen({0, -0.5f, 0}));
  session.Resize(1000, 640);
  session.Click(editor.Screen({0, 0.5f, 0}));  // placed in the resized window's layout
  PaintOrange(session, editor, {0, 1.5f, 0});
  int small = session.Screenshot();
  session.Resize(1500, 820);
  int large = session.Screenshot();
  session.Key("P");  // the developer capture, through the front-end's capture hook
  session.Wait(5);
  RunWindow(session);
  ASSERT_EQ(editor.builder().VoxelCount(), 2);

  std::vector<std::string> folders, files;
  ASSERT_TRUE(FileSystem::ListDirectory(session.dataDirectory() + "/screenshots", folders, files));
  ASSERT_EQ(files.size(), 1u);
  Texture2D capture(1, 1);
  std::vector<uint8_t> png;
  ASSERT_TRUE(FileSystem::ReadFile(session.dataDirectory() + "/screenshots/" + files[0], png));
  ASSERT_TRUE(Texture2D::DecodePNG(png, capture));
  EXPECT_EQ(capture.width(), 1500);
  EXPECT_EQ(capture.height(), 820);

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
  PaintOrange(session, editor, {0, 2.5f, 0});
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
  // Corner darkening: the top of the voxel in front of the tower is darker along the tower.
  {
    Texture2D image(1, 1);
    ASSERT_TRUE(session.LoadShot(front, image));
    session.Pose(front);
    auto sample = [&](Vector3 world) {
      Vector2 p = editor.Screen(world);
      Color c = image.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
      return c.r + c.g + c.b;
    };
    EXPECT_LT(sample({0, 0.5f, -0.56f}), sample({0, 0.5f, -1.2f}) - 0.08f);
    EXPECT_NEAR(sample({-0.3f, 0.5f, -1.2f}), sample({0.3f, 0.5f, -1.2f}), 0.05f);  // open side: even
  }
  // Pans carry the model with the pointer.
  Vector2 moved = c.voxelCentroid - b.voxelCentroid;
  EXPECT_NEAR(moved.x, -180, 25);
  EXPECT_NEAR(moved.y, -70, 25);
  EXPECT_NEAR(d.voxelCentroid.x - c.voxelCentroid.x, 120, 25);
  EXPECT_NEAR(d.voxelCentroid.y, c.voxelCentroid.y, 10);
  // Three wheel steps toward the model: bigger, the point under the cursor still under it.
  EXPECT_GT(e.voxelSamples, d.voxelSamples * 2);
  session.Pose(zoomed);
  EXPECT_LT((editor.Screen({0, 1, 0}) - cursor).Magnitude(), 3.0f);
}

// Two fingers on the view pan and zoom the camera, and neither finger reaches the tools.
TEST_F(WindowTest, TwoFingersPanAndPinchWithoutAddingVoxels) {
  HeadlessEditor editor(kWidth, kHeight);
  Session session(editor, dir, kWidth, kHeight);
  session.Click(editor.Screen({0, -0.5f, 0}));
  session.Click(editor.Screen({0, 0.5f, 0}));
  PaintOrange(session, editor, {0, 1.5f, 0});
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

// The zoom button and both pads at once, one finger each: the camera moves as the pads say
// and no voxel is added.
TEST_F(WindowTest, ZoomButtonAndBothPadsDriveTheCamera) {
  HeadlessEditor editor(kWidth, kHeight);
  Session session(editor, dir, kWidth, kHeight);
  session.Click(editor.Screen({0, -0.5f, 0}));
  session.Click(editor.Screen({0, 0.5f, 0}));
  PaintOrange(session, editor, {0, 1.5f, 0});
  session.Click(editor.ElementCentre("ColoursToggle"));
  int start = session.Screenshot();
  session.Click(editor.ElementCentre(EditingScene::kZoomInButton));
  session.Click(editor.ElementCentre(EditingScene::kZoomInButton));
  int zoomed = session.Screenshot();
  Vector3 before = editor.camera().transform().position();
  float yaw = editor.camera().transform().eulerAngles().y;
  Vector2 move = editor.ElementCentre(EditingScene::kMovePad),
          turn = editor.ElementCentre(EditingScene::kRotatePad);
  session.FingerDrags({{0, move, move + Vector2(0, 50)}, {1, turn, turn + Vector2(60, 0)}}, 10);
  int driven = session.Screenshot();
  RunWindow(session);
  EXPECT_EQ(editor.builder().VoxelCount(), 2);
  EXPECT_GT((editor.camera().transform().position() - before).Magnitude(), 0.1f);
  EXPECT_GT(std::fabs(editor.camera().transform().eulerAngles().y - yaw), 1.0f);

  Picture a = Check(session, editor, start);
  Picture b = Check(session, editor, zoomed);
  Check(session, editor, driven);
  EXPECT_GT(b.voxelSamples, a.voxelSamples * 3 / 2);
}

}  // namespace
}  // namespace vw
