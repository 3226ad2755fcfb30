#include <gtest/gtest.h>

#include <cstdlib>

#include "WindowHarness.h"
#include "engine/Settings.h"
#include "engine/Texture2D.h"
#include "scenes/BuildSettings.h"
#include "scenes/EditingScene.h"
#include "scenes/UnitEditorScene.h"

namespace vw {
namespace {

// A phone held upright: 720 x 1280 pixels at twice the interface scale.
constexpr int kWidth = 720, kHeight = 1280;

// The scale for the window and the headless editor alike (the window inherits the variable).
class PortraitWindowTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    setenv(Settings::kUiScaleVariable, "2", 1);
  }
  void TearDown() override {
    unsetenv(Settings::kUiScaleVariable);
    WindowFixture::TearDown();
  }
};

// The editing scene shows its tool bar, and the picker, once opened from the swatch, lies over
// where the tool bar was and hides it; the unit editor's shade grid shows across the width
// once Paint is chosen.
TEST_F(PortraitWindowTest, TheToolBarAndThePickerTakeTurnsAndTheUnitEditorPaintsUpright) {
  HeadlessEditor editor(kWidth, kHeight);
  Session session(editor, dir, kWidth, kHeight);
  const Rect add = editor.ElementRect("Add"), hue = editor.ElementRect("Hue Bar");
  ASSERT_GT(add.width, 100);  // five cells across 720 pixels
  ASSERT_GT(hue.width, 500);  // the picker spans the width
  const int tools = session.Screenshot();
  session.Tap(editor.ElementCentre("Current Color"));
  session.Wait(2);
  const int picker = session.Screenshot();
  session.Tap(editor.ElementCentre(EditingScene::kUnitEditorButton));
  ASSERT_TRUE(editor.Enter(BuildSettings::kUnitEditorScene));
  session.Wait(4);
  const Rect grid = editor.ElementRect("Grid");
  const int building = session.Screenshot();
  session.Tap(editor.ElementCentre("Tool Paint"));
  session.Wait(2);
  const int painting = session.Screenshot();
  RunWindow(session);

  Texture2D image(1, 1);
  ASSERT_TRUE(session.LoadShot(tools, image));
  EXPECT_GE(CountPixels(image, add, LampLit), 60) << "the Add tool's lamp in " << dir;
  EXPECT_LT(CountPixels(image, hue, Colourful), hue.width * hue.height / 20) << "no hues yet in " << dir;
  ASSERT_TRUE(session.LoadShot(picker, image));
  EXPECT_EQ(CountPixels(image, add, LampLit), 0) << "the picker covers the tool bar in " << dir;
  EXPECT_GT(CountPixels(image, hue, Colourful), hue.width * hue.height / 2) << "the hue bar in " << dir;

  ASSERT_GT(grid.width, 500);
  ASSERT_TRUE(session.LoadShot(building, image));
  EXPECT_LT(CountPixels(image, grid, Colourful), grid.width * grid.height / 20) << "no shades yet in " << dir;
  ASSERT_TRUE(session.LoadShot(painting, image));
  EXPECT_GT(CountPixels(image, grid, Colourful), grid.width * grid.height / 3) << "the shade grid in " << dir;
}

}  // namespace
}  // namespace vw
