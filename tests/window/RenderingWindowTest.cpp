// What the window draws, measured in its screenshots: even light on faces that nothing
// occludes and darker corners where neighbours do, voxel edge lines on request, the tools'
// previews under the cursor, and a colour picker whose square shows the colour it picks. The
// rendering runs on desktop GL and on GL ES 3.0, Mesa's software renderer giving both.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "WindowHarness.h"
#include "engine/Rect.h"
#include "engine/Scene.h"
#include "scenes/EditingScene.h"
#include "undo/Memory.h"
#include "world/MeshBuilder.h"

namespace vw {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

Color PixelAt(const Texture2D& image, Vector2 p) {
  return image.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
}

float Brightness(Color c) { return c.r + c.g + c.b; }

// The largest difference of one channel between two colours, in 8-bit steps.
float Steps(Color a, Color b) {
  return 255 * std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

class RenderingWindowTest : public WindowFixture {
 protected:
  // The shot's pixels where the headless camera, posed as for it, sees the world points.
  std::vector<Color> Sample(Session& session, HeadlessEditor& editor, int shot,
                            const std::vector<Vector3>& points) {
    Texture2D image(1, 1);
    EXPECT_TRUE(session.LoadShot(shot, image)) << "screenshot " << shot << " in " << dir;
    session.Pose(shot);
    std::vector<Color> out;
    for (Vector3 p : points) out.push_back(PixelAt(image, editor.Screen(p)));
    return out;
  }
};

class RenderingProfileTest : public RenderingWindowTest, public ::testing::WithParamInterface<bool> {};

// A 3 x 3 x 3 block with one voxel standing on the middle of its top, a lone voxel beside it.
TEST_P(RenderingProfileTest, OpenFacesAreEvenOccludedCornersDarkerAndEdgesOnRequest) {
  HeadlessEditor editor(kWidth, kHeight);
  Session session(editor, dir, kWidth, kHeight);
  session.gles = GetParam();
  session.Click(editor.ElementCentre("Fill"));
  // Each layer from the cells in front of the faces below it: the floor, then two tops.
  for (float y : {-0.5f, 0.5f, 1.5f}) {
    session.Click(editor.Screen({-1, y, -1}));
    session.Click(editor.Screen({1, y, 1}));
  }
  ASSERT_EQ(editor.builder().VoxelCount(), 27);
  session.Click(editor.ElementCentre("Add"));
  session.Click(editor.Screen({0, 2.5f, 0}));
  session.Click(editor.Screen({3, -0.5f, -3}));
  ASSERT_TRUE(editor.builder().HasVoxel({0, 3, 0}));
  ASSERT_TRUE(editor.builder().HasVoxel({3, 0, -3}));
  session.Hover(editor.ElementCentre("Add"));  // no preview over the model
  const int plain = session.Screenshot();
  session.Click(editor.ElementCentre(EditingScene::kEdgesToggle));
  const int edged = session.Screenshot();
  RunWindow(session);
  EXPECT_NE(lastLog.find(GetParam() ? "OpenGL ES 3" : "Core Profile"), std::string::npos) << lastLog;

  // The block's front (-z) and left (-x) sides have nothing in front of them: one colour
  // across all nine voxels of each, kept clear of the silhouette.
  for (int axis : {2, 0}) {
    std::vector<Vector3> points;
    for (float u = -1.35f; u <= 1.36f; u += 0.45f)
      for (float y = -0.35f; y <= 2.36f; y += 0.45f)
        points.push_back(axis == 2 ? Vector3(u, y, -1.5f) : Vector3(-1.5f, y, u));
    const std::vector<Color> side = Sample(session, editor, plain, points);
    for (const Color& c : side) EXPECT_LE(Steps(c, side[0]), 3) << "side " << axis;
    EXPECT_GT(Brightness(side[0]), 0.3f);
  }
  // Tops: the lone voxel's is lit evenly, and so is the block's top away from the standing
  // voxel; in front of that voxel the corners darken, more at the edge than at the centre.
  const std::vector<Color> tops =
      Sample(session, editor, plain,
             {{3, 0.5f, -3}, {3.3f, 0.5f, -3.3f}, {-1.35f, 2.5f, -1.35f}, {0, 2.5f, -0.58f}, {0, 2.5f, -1}});
  EXPECT_LE(Steps(tops[0], tops[1]), 3) << "the lone top is even";
  EXPECT_LE(Steps(tops[2], tops[0]), 3) << "an open corner of the block is as bright";
  EXPECT_LT(Brightness(tops[3]), Brightness(tops[4]) - 0.06f) << "the occluded edge, darker than the centre";
  EXPECT_LT(Brightness(tops[4]), Brightness(tops[0]) - 0.03f);

  // Edge lines: the border between two voxels of the front side turns dark, the inside of
  // each stays as it was.
  const std::vector<Vector3> border = {{-0.5f, 1, -1.5f}, {0.5f, 0.4f, -1.5f}, {-0.9f, 1, -1.5f}};
  const std::vector<Color> before = Sample(session, editor, plain, border);
  const std::vector<Color> after = Sample(session, editor, edged, border);
  Texture2D image(1, 1);
  ASSERT_TRUE(session.LoadShot(edged, image));
  for (size_t i = 0; i < 2; ++i) {
    const Vector2 p = editor.Screen(border[i]);
    float darkest = 3;
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        darkest = std::min(
            darkest, Brightness(PixelAt(image, p + Vector2(static_cast<float>(dx), static_cast<float>(dy)))));
    EXPECT_LT(darkest, Brightness(before[i]) - 0.25f) << "border " << i;
  }
  EXPECT_LE(Steps(after[2], before[2]), 2) << "inside a face";
}

INSTANTIATE_TEST_SUITE_P(, RenderingProfileTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("GlEs3") : std::string("DesktopGl");
                         });

// The screen box of a cell, grown by a margin.
Rect CellOnScreen(HeadlessEditor& editor, Vector3 cell, float margin) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (int i = 0; i < 8; ++i) {
    Vector2 s =
        editor.Screen(cell + Vector3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f));
    x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
  }
  return {x0 - margin, y0 - margin, x1 - x0 + 2 * margin, y1 - y0 + 2 * margin};
}

int CountNear(const Texture2D& image, const Rect& r, Color target, float tolerance) {
  int n = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
      if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) continue;
      n += Steps(image.GetPixel(x, y), target) <= tolerance * 255;
    }
  return n;
}

// Hovering with Remove outlines the voxel under the cursor in red, at each of three voxels in
// turn and at no other; with Paint the outline takes the drawing colour. Nothing is edited.
TEST_F(RenderingWindowTest, HoverOutlinesTheVoxelUnderTheCursor) {
  HeadlessEditor editor(kWidth, kHeight);
  Session session(editor, dir, kWidth, kHeight);
  const std::vector<Vector3> voxels = {{-3, 0, 0}, {0, 0, 0}, {3, 0, 1}};
  for (Vector3 v : voxels) session.Click(editor.Screen(v - Vector3(0, 0.5f, 0)));
  session.Click(editor.ElementCentre("Remove"));
  std::vector<int> shots;
  for (Vector3 v : voxels) {
    session.Hover(editor.Screen(v + Vector3(0.1f, 0.5f, 0.1f)));
    shots.push_back(session.Screenshot());
  }
  session.Click(editor.ElementCentre("Slot", 1));
  const Color paint = editor.session().color;
  session.Click(editor.ElementCentre("Paint"));
  session.Hover(editor.Screen(voxels[0] + Vector3(0.1f, 0.5f, 0.1f)));
  const int painting = session.Screenshot();
  RunWindow(session);
  EXPECT_EQ(editor.builder().VoxelCount(), 3);
  EXPECT_EQ(editor.scene().FindObjectOfType<Memory>()->index, 3) << "three adds, nothing more";

  const Color red(1.0f, 0.16f, 0.12f, 1);
  Texture2D image(1, 1);
  for (size_t i = 0; i < shots.size(); ++i) {
    ASSERT_TRUE(session.LoadShot(shots[i], image));
    session.Pose(shots[i]);
    for (size_t j = 0; j < voxels.size(); ++j) {
      const int outline = CountNear(image, CellOnScreen(editor, voxels[j], 6), red, 0.08f);
      if (i == j)
        EXPECT_GT(outline, 60) << "shot " << i << " voxel " << j;
      else
        EXPECT_EQ(outline, 0) << "shot " << i << " voxel " << j;
    }
  }
  ASSERT_TRUE(session.LoadShot(painting, image));
  session.Pose(painting);
  EXPECT_GT(CountNear(image, CellOnScreen(editor, voxels[0], 6), paint, 0.05f), 60);
  EXPECT_EQ(CountNear(image, CellOnScreen(editor, voxels[1], 6), paint, 0.05f), 0);
}

// After Fill's first corner, a translucent box runs from it to the cell under the cursor and
// goes when the cursor leaves the view; the model and the history stay as they were.
TEST_F(RenderingWindowTest, BoxPreviewRunsFromTheFirstCornerToTheHoveredCell) {
  HeadlessEditor editor(kWidth, kHeight);
  Session session(editor, dir, kWidth, kHeight);
  session.Click(editor.ElementCentre("Fill"));
  session.Click(editor.Screen({-2, -0.5f, -2}));
  session.Hover(editor.Screen({2, -0.5f, 1}));
  const int shown = session.Screenshot();
  session.Hover(editor.ElementCentre("Fill"));
  const int gone = session.Screenshot();
  RunWindow(session);
  EXPECT_EQ(editor.builder().VoxelCount(), 0);
  EXPECT_FALSE(editor.scene().FindObjectOfType<Memory>()->CanUndo());

  std::vector<Vector3> inside, outside;
  for (int x = -2; x <= 2; ++x)
    for (int z = -2; z <= 1; ++z)
      if (x != -2 || z != -2)
        inside.push_back(Vector3(static_cast<float>(x), 0.5f, static_cast<float>(z)) +
                         Vector3(0.3f, 0, 0.3f));
  for (Vector3 p : {Vector3(4.3f, -0.5f, -2.3f), Vector3(-4.3f, -0.5f, 2.7f), Vector3(0.3f, -0.5f, 3.7f)})
    outside.push_back(p);
  const std::vector<Color> in = Sample(session, editor, shown, inside),
                           bare = Sample(session, editor, gone, inside);
  for (size_t i = 0; i < in.size(); ++i)
    EXPECT_GT(Brightness(in[i]), Brightness(bare[i]) + 0.2f) << "cell " << i << " of the box";
  const std::vector<Color> out = Sample(session, editor, shown, outside),
                           outBare = Sample(session, editor, gone, outside);
  for (size_t i = 0; i < out.size(); ++i) EXPECT_LE(Steps(out[i], outBare[i]), 2) << "outside " << i;
}

// The colour under the picker's marker, in the middle of its rings, is the colour it picked,
// all over the square; so is the swatch; the hue bar shows every hue along the knob's travel.
TEST_F(RenderingWindowTest, PickerSquareShowsTheColourItPicks) {
  HeadlessEditor editor(kWidth, kHeight);
  Session session(editor, dir, kWidth, kHeight);
  const Rect hue = editor.ElementRect("Hue");
  session.Click({std::round(hue.x + hue.width * 0.3f), std::round(hue.y + hue.height * 0.5f)});
  struct Pick {
    int shot;
    Color color;
    Vector2 marker;
  };
  std::vector<Pick> picks;
  const Rect square = editor.ElementRect("Saturation Value");
  for (Vector2 at : {Vector2(0.25f, 0.3f), Vector2(0.5f, 0.5f), Vector2(0.9f, 0.85f), Vector2(0.1f, 0.9f)}) {
    session.Click({std::round(square.x + square.width * at.x), std::round(square.y + square.height * at.y)});
    picks.push_back({session.Screenshot(), editor.session().color, editor.ElementRect("Marker").center()});
  }
  RunWindow(session);

  Texture2D image(1, 1);
  for (const Pick& p : picks) {
    ASSERT_TRUE(session.LoadShot(p.shot, image));
    // The marker's centre is the corner the four pixels around it share: their mean is what
    // the square shows there.
    Color under(0, 0, 0, 0);
    for (Vector2 d : {Vector2(-1, -1), Vector2(0, -1), Vector2(-1, 0), Vector2(0, 0)})
      under = under + PixelAt(image, p.marker + d) * 0.25f;
    EXPECT_LE(Steps(under, p.color), 2)
        << "shot " << p.shot << ": " << p.color.r << " " << p.color.g << " " << p.color.b;
    EXPECT_LE(Steps(PixelAt(image, editor.ElementCentre("Current Color")), p.color), 2) << "the swatch";
  }
  const Rect bar = editor.ElementRect("Hue Bar");
  for (float t : {0.05f, 0.5f, 0.7f, 0.95f}) {
    // The hue of the pixel's own centre: along the bar it changes by several steps a pixel.
    const float x = std::floor(bar.x + bar.width * t);
    const Color pixel = PixelAt(image, {x, bar.y + bar.height * 0.5f});
    EXPECT_LE(Steps(pixel, Color::HSVToRGB((x + 0.5f - bar.x) / bar.width, 1, 1)), 3) << "hue " << t;
  }
}

}  // namespace
}  // namespace vw
