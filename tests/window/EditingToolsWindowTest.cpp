// The mirror planes, the selection and the Face tool in the real window: a mirrored Add and
// flood by mouse with the plane's grid drawn (and gone after Alt+X), a box selection moved by
// the arrow keys and Page Up, and a top pulled in and a side pushed out by mouse drags; each
// screenshot checked against the headless scene that took the same input.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "WindowHarness.h"
#include "engine/Input.h"
#include "tools/SelectionActions.h"
#include "undo/Memory.h"
#include "world/MeshBuilder.h"

namespace vw {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

Color PixelAt(const Texture2D& image, Vector2 p) {
  return image.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
}

// Whether a pixel within `radius` of `p` passes `test`: thin lines land a pixel either way.
template <class Test>
bool AnyNear(const Texture2D& image, Vector2 p, int radius, Test&& test) {
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx)
      if (test(PixelAt(image, p + Vector2(static_cast<float>(dx), static_cast<float>(dy))))) return true;
  return false;
}

class EditingToolsWindowTest : public WindowFixture {
 protected:
  // Every sampled pixel shows what the headless scene has under it, and there are voxels.
  void ExpectMatches(Session& session, HeadlessEditor& editor, int shot, int leastVoxelSamples) {
    Texture2D image(1, 1);
    ASSERT_TRUE(session.LoadShot(shot, image)) << dir;
    session.Pose(shot);
    const Picture pic = Examine(editor, image);
    EXPECT_GE(pic.voxelSamples, leastVoxelSamples) << "shot " << shot;
    EXPECT_GT(pic.floorSamples, 100) << "shot " << shot;
    std::string notes;
    for (const std::string& n : pic.mismatchNotes) notes += n + "\n";
    EXPECT_EQ(pic.mismatches, 0) << "shot " << shot << "\n" << notes;
  }
  // Floods the voxels under surface point `at` in the palette's orange, so that they read
  // apart from the blue-grey floor, and takes up `tool` again.
  void Orange(Session& session, HeadlessEditor& editor, Vector3 at, const char* tool) {
    session.Click(editor.ElementCentre("Slot", 1));
    session.Click(editor.ElementCentre("Bucket"));
    session.Click(editor.Screen(at));
    session.Click(editor.ElementCentre(tool));
  }
  void Fill(Session& session, HeadlessEditor& editor, Vector3 a, Vector3 b) {
    session.Click(editor.ElementCentre("Fill"));
    session.Click(editor.Screen(a));
    session.Click(editor.Screen(b));
  }
};

TEST_F(EditingToolsWindowTest, MirroredAddByMouseWithThePlanesGrid) {
  HeadlessEditor editor(kWidth, kHeight);
  Session session(editor, dir, kWidth, kHeight);
  session.Click(editor.ElementCentre("Mirror X"));  // the empty model: the plane at x = 0
  session.Click(editor.Screen({3, -0.5f, 1}));      // the floor: (3, 0, 1) and (-3, 0, 1)
  session.Click(editor.Screen({3, 0.5f, 1}));       // its top: (3, 1, 1) and (-3, 1, 1)
  for (Vector3 c : {Vector3(3, 0, 1), Vector3(-3, 0, 1), Vector3(3, 1, 1), Vector3(-3, 1, 1)})
    ASSERT_TRUE(editor.builder().HasVoxel(c)) << c.x << " " << c.y;
  ASSERT_EQ(editor.builder().VoxelCount(), 4);
  Orange(session, editor, {3, 1.5f, 1}, "Add");  // the mirrored flood paints both columns
  ASSERT_EQ(editor.builder().GetVoxel({-3, 0, 1})->color, editor.builder().GetVoxel({3, 1, 1})->color);
  session.Hover(editor.ElementCentre("Add"));
  const int mirrored = session.Screenshot();
  session.Chord(KeyCode::X, "X", KeyCode::LeftAlt, "Left Alt");  // off again by the desktop key
  session.Hover(editor.ElementCentre("Add"));
  const int plain = session.Screenshot();
  RunWindow(session);

  ExpectMatches(session, editor, plain, 200);
  // Both columns' front faces, and the floor seen through the plane (x > 0 from this camera,
  // which stands at negative x) against the floor on the near side of it.
  const Vector3 points[] = {{3, 0, 0.5f},  {-3, 0, 0.5f},  {3, 1, 0.5f},
                            {-3, 1, 0.5f}, {2, -0.5f, -5}, {-2, -0.5f, -5}};
  Color seen[2][6];
  for (int shot : {mirrored, plain}) {
    Texture2D image(1, 1);
    ASSERT_TRUE(session.LoadShot(shot, image));
    session.Pose(shot);
    for (int i = 0; i < 6; ++i) seen[shot == mirrored ? 0 : 1][i] = PixelAt(image, editor.Screen(points[i]));
  }
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(LooksLikeVoxel(seen[0][i])) << i;
  auto warmth = [](Color c) { return c.r - c.b; };
  EXPECT_GT(warmth(seen[0][4]), warmth(seen[0][5]) + 0.05f) << "the x plane tints what lies behind it";
  EXPECT_LT(std::fabs(warmth(seen[1][4]) - warmth(seen[1][5])), 0.045f) << "and is gone once switched off";
}

TEST_F(EditingToolsWindowTest, BoxSelectionMovedByKeys) {
  HeadlessEditor editor(kWidth, kHeight);
  Session session(editor, dir, kWidth, kHeight);
  Fill(session, editor, {-1, -0.5f, -1}, {1, -0.5f, 1});  // 3 x 1 x 3 on the floor
  ASSERT_EQ(editor.builder().VoxelCount(), 9);
  Orange(session, editor, {0, 0.5f, 0}, "Select");
  editor.Frame();
  session.Click(editor.Screen({-1, 0.5f, -1}));
  session.Click(editor.Screen({1, 0.5f, 1}));
  SelectionActions* actions = editor.scene().FindObjectOfType<SelectionActions>();
  ASSERT_NE(actions, nullptr);
  ASSERT_EQ(actions->selection().size(), 9u);
  // The camera stands at negative x and z: right is +x.
  session.Chord(KeyCode::RightArrow, "Right");
  session.Chord(KeyCode::RightArrow, "Right");
  session.Chord(KeyCode::PageUp, "PageUp");
  for (float x = 1; x <= 3; ++x)
    for (float z = -1; z <= 1; ++z) ASSERT_TRUE(editor.builder().HasVoxel({x, 1, z})) << x << " " << z;
  ASSERT_EQ(editor.builder().VoxelCount(), 9);
  session.Hover(editor.ElementCentre("Select"));
  const int withHandles = session.Screenshot();
  session.Click(editor.ElementCentre("Add"));  // the handles go with the Select tool
  session.Hover(editor.ElementCentre("Add"));
  const int moved = session.Screenshot();
  RunWindow(session);

  ExpectMatches(session, editor, moved, 300);
  Texture2D image(1, 1);
  ASSERT_TRUE(session.LoadShot(moved, image));
  session.Pose(moved);
  EXPECT_TRUE(LooksLikeVoxel(PixelAt(image, editor.Screen({2, 1.5f, 0})))) << "the block's new top";
  EXPECT_TRUE(LooksLikeFloor(PixelAt(image, editor.Screen({-1, -0.5f, -1})))) << "its old place";
  // The outline runs along the moved block's top edges in the selection's yellow.
  const auto yellow = [](Color c) { return c.r > 0.8f && c.g > 0.6f && c.b < 0.45f; };
  EXPECT_TRUE(AnyNear(image, editor.Screen({2, 1.5f, -1.46f}), 2, yellow)) << "on the front edge";
  EXPECT_FALSE(AnyNear(image, editor.Screen({2, 1.5f, 0}), 2, yellow)) << "not inside the top";
  // With the Select tool the +y handle stands on the block's top.
  ASSERT_TRUE(session.LoadShot(withHandles, image));
  session.Pose(withHandles);
  EXPECT_TRUE(AnyNear(image, editor.Screen({2, 3, 0}), 2, [](Color c) { return c.g > c.r + 0.3f; }))
      << "the y handle is green";
}

TEST_F(EditingToolsWindowTest, FacesPulledAndPushedByDrags) {
  HeadlessEditor editor(kWidth, kHeight);
  Session session(editor, dir, kWidth, kHeight);
  Fill(session, editor, {-2, -0.5f, -2}, {1, -0.5f, 1});
  Fill(session, editor, {-2, 0.5f, -2}, {1, 0.5f, 1});  // 4 x 2 x 4
  ASSERT_EQ(editor.builder().VoxelCount(), 32);
  Orange(session, editor, {0, 1.5f, 0}, "Face");
  // The top pulled down one voxel: the drag spans one voxel of y on the screen.
  const Vector3 top{-0.4f, 1.5f, -0.6f};
  session.LeftDrag(editor.Screen(top), editor.Screen(top - Vector3(0, 1, 0)), 6);
  ASSERT_EQ(editor.builder().VoxelCount(), 16);
  ASSERT_FALSE(editor.builder().HasVoxel({0, 1, 0}));
  session.Hover(editor.ElementCentre("Face"));
  const int pulled = session.Screenshot();
  // The front side (-z) pushed out two voxels.
  const Vector3 front{-0.4f, 0, -2.5f};
  session.LeftDrag(editor.Screen(front), editor.Screen(front - Vector3(0, 0, 2)), 6);
  ASSERT_EQ(editor.builder().VoxelCount(), 24);
  ASSERT_TRUE(editor.builder().HasVoxel({-2, 0, -4}));
  session.Hover(editor.ElementCentre("Face"));
  const int pushed = session.Screenshot();
  RunWindow(session);

  // The pictures are checked against the model as it is: the push is taken back headless for
  // the first.
  ExpectMatches(session, editor, pushed, 250);
  editor.scene().FindObjectOfType<Memory>()->Undo();
  ASSERT_EQ(editor.builder().VoxelCount(), 16);
  ExpectMatches(session, editor, pulled, 200);
}

}  // namespace
}  // namespace vw
