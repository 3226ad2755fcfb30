// The shell in the real window: the start-up scene's falling cubes, the hand-over to the
// editing scene, and the tool bar folding away.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "WindowHarness.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "scenes/BuildSettings.h"
#include "scenes/EditorSession.h"
#include "scenes/ShellInScene.h"
#include "scenes/StartupScene.h"
#include "shell/LoadStudio.h"
#include "shell/TutorialOnce.h"

namespace vw {
namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr float kStep = 1.0f / 60.0f;

// The cubes are coloured; the background, the slab, the floor and the bar are greys.
bool Bright(Color c) { return c.r + c.g + c.b > 1.8f; }  // label text
bool White(Color c) { return c.r + c.g + c.b > 2.5f; }   // light text, not the grid

// Where the start-up scene's cubes are on the screen after `frames` frames, by running the
// same scene headless with the window's step.
struct StartupView {
  std::vector<Vector2> cubes;  // screen centres of the cubes, in drop order
  std::vector<float> heights;  // their world heights
  float slabTop = 0;           // screen height of the slab's far top edge
};

StartupView RunStartup(int frames) {
  EditorSession session;
  Engine engine;
  engine.services().screenWidth = kWidth;
  engine.services().screenHeight = kHeight;
  engine.services().dpi = 96;
  BuildSettings::RegisterScenes(engine, session);
  engine.LoadScene(BuildSettings::kStartupScene);
  for (int i = 0; i < frames; ++i) engine.Frame(kStep);
  Scene& scene = *engine.activeScene();
  StartupView view;
  Camera& camera = *scene.mainCamera();
  for (const auto& o : scene.objects()) {
    if (o->name != "Faller" || o->IsDestroyed()) continue;
    Vector3 p = o->transform().position();
    Vector3 s = camera.WorldToScreenPoint(p);
    view.cubes.emplace_back(s.x, s.y);
    view.heights.push_back(p.y);
  }
  Vector3 far = StartupScene::kGroundCenter + Vector3(0, 0.5f, 0.5f) * StartupScene::kGroundSize.z;
  far.y = StartupScene::kGroundTop;
  view.slabTop = camera.WorldToScreenPoint(far).y;
  return view;
}

class ShellWindowTest : public WindowFixture {};

TEST_F(ShellWindowTest, FallingCubesThenTheEditingSceneWhoseToolBarFolds) {
  HeadlessEditor editor(kWidth, kHeight);
  ASSERT_GE(editor.handOverFrame(), static_cast<long>(LoadStudio::kDelay / kStep));
  Session session(editor, dir, kWidth, kHeight);
  // A screenshot of frame f shows the scene after f + 1 frames. At 1 s the first cube lies on
  // the slab; at 2.25 s the second is in the air above it.
  const int landed = 59, falling = 134;
  int landedShot = session.ScreenshotAt(landed);
  int fallingShot = session.ScreenshotAt(falling);
  Rect addRow = editor.ElementRect("Add"), removeRow = editor.ElementRect("Remove");
  int unfolded = session.Screenshot();
  session.Click(editor.ElementCentre(ShellInScene::kFoldToolBar));
  int folded = session.Screenshot();
  session.Click(editor.ElementCentre(ShellInScene::kUnfoldToolBar));
  int again = session.Screenshot();
  RunWindow(session);

  for (auto [shot, frames, count] : {std::tuple{landedShot, landed + 1, 1}, {fallingShot, falling + 1, 2}}) {
    StartupView view = RunStartup(frames);
    ASSERT_EQ(static_cast<int>(view.cubes.size()), count) << "frame " << frames;
    Texture2D image(1, 1);
    ASSERT_TRUE(session.LoadShot(shot, image));
    for (size_t i = 0; i < view.cubes.size(); ++i) {
      Vector2 c = view.cubes[i];
      EXPECT_GT(c.y, view.slabTop) << "cube " << i << " shows above the slab";
      Rect around{c.x - 6, c.y - 6, 12, 12};
      EXPECT_GE(CountPixels(image, around, Colourful), 100)
          << "cube " << i << " at " << c.x << ", " << c.y << " in screenshot " << shot << " in " << dir;
    }
    EXPECT_EQ(CountPixels(image, Rect{40, view.slabTop + 40, 200, 200}, Colourful), 0) << "background there";
    if (count == 2) {
      EXPECT_GT(view.heights[1], StartupScene::kGroundTop + 1.5f) << "still falling";
    }
  }

  Texture2D image(1, 1);
  for (int shot : {unfolded, again}) {
    ASSERT_TRUE(session.LoadShot(shot, image));
    EXPECT_GE(CountPixels(image, addRow, LampLit), 30)
        << "the Add tool's lamp, screenshot " << shot << " in " << dir;
    EXPECT_GE(CountPixels(image, removeRow, Bright), 20) << "the Remove label, screenshot " << shot;
  }
  ASSERT_TRUE(session.LoadShot(folded, image));
  EXPECT_EQ(CountPixels(image, addRow, LampLit), 0) << "folded in " << dir;
  EXPECT_EQ(CountPixels(image, removeRow, Bright), 0) << "folded in " << dir;
}

// On the first start the tutorial card is up over the view until closed; F3 brings up the
// frame-rate read-out and takes it away again.
TEST_F(ShellWindowTest, FirstStartTutorialClosesAndF3ShowsTheFrameRate) {
  HeadlessEditor editor(kWidth, kHeight, true);
  Session session(editor, dir, kWidth, kHeight);
  session.firstStart = true;
  session.Wait(2);
  int tutorial = session.Screenshot();
  session.Key("F3");
  session.Wait(30);
  int withRate = session.Screenshot();
  session.Click(editor.ElementCentre("TutorialClose"));
  session.Key("F3");
  int closed = session.Screenshot();
  RunWindow(session);
  // Seen now: the next start leaves it alone.
  EXPECT_TRUE(FileSystem::Exists(session.dataDirectory() + "/" + TutorialOnce::kFileName));

  Rect card = editor.ElementRect("Card"), rate = editor.ElementRect(ShellInScene::kFrameRate);
  ASSERT_GT(card.width, 0);
  Texture2D image(1, 1);
  ASSERT_TRUE(session.LoadShot(tutorial, image));
  int cardText = CountPixels(image, card, White);
  EXPECT_GE(cardText, 100) << "the first step's title and hint, in " << dir;
  EXPECT_EQ(CountPixels(image, rate, White), 0) << "no read-out before F3";
  ASSERT_TRUE(session.LoadShot(withRate, image));
  EXPECT_GE(CountPixels(image, rate, White), 30) << "the read-out's digits, in " << dir;
  ASSERT_TRUE(session.LoadShot(closed, image));
  EXPECT_LT(CountPixels(image, card, White), cardText / 10) << "closed, in " << dir;
  EXPECT_EQ(CountPixels(image, rate, White), 0) << "hidden again";
}

}  // namespace
}  // namespace vw
