// Frame-rate read-outs, the visibility pass, screen capture and the tutorial trigger.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/Text.h"
#include "shell/Cleaner.h"
#include "shell/FPSCounter.h"
#include "shell/ScreenShot.h"
#include "shell/Tutorial.h"

namespace vw {
namespace {

// Gives a test its own engine with one empty scene. GoogleTest constructs a new fixture object for
// each test, so components, clock and key states do not carry over.
class Shell : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scene must be registered under index 0 before LoadScene(0) can build it. The empty
    // builder leaves the tests to add their own objects.
    engine.RegisterScene(0, "shell", [](Scene&) {});
    scene = &engine.LoadScene(0);
  }
  Engine engine;
  Scene* scene = nullptr;
};

// Both read-outs work from a smoothed frame time that moves a tenth of the way to the real one:
// from 0 to 0.1 * 0.1 = 0.01 s, then to 0.01 + 0.1 * 0.09 = 0.019 s. The plain one shows the
// inverse of that time, the other the mean of the inverses so far.
TEST_F(Shell, FrameRateReadoutsSmoothRealFrameTime) {
  GameObject& p = scene->CreateGameObject("fps");
  Text& plainText = p.AddComponent<Text>();
  p.AddComponent<FPSCounter>();
  GameObject& q = scene->CreateGameObject("fps2");
  Text& meanText = q.AddComponent<Text>();
  FPSCounter& mean = q.AddComponent<FPSCounter>();
  mean.avarage = true;
  engine.time().timeScale = 0;  // paused game time: the read-outs still see real frames

  engine.Frame(0.1f);  // deltaTime 0.01
  EXPECT_EQ(plainText.text, "100");
  EXPECT_EQ(meanText.text, "100");
  engine.Frame(0.1f);  // deltaTime 0.019: f = 52.63
  EXPECT_EQ(plainText.text, "53");
  EXPECT_EQ(meanText.text, "76");  // (100 + 52.63) / 2
  EXPECT_EQ(mean.frames, 2);
  // frameCum keeps the unrounded sum, here 152.63. Divided by the 2 frames it gives 76.3, which is
  // shown as 76.
  EXPECT_NEAR(mean.frameCum, 100 + 1 / 0.019f, 1e-3f);
  for (int i = 0; i < 200; ++i) engine.Frame(0.1f);  // settles at 10 fps
  EXPECT_EQ(plainText.text, "10");
  // The mean still carries the large early values.
  EXPECT_GT(std::stoi(meanText.text), 10);
  // The early rates add about 271 in excess of 10 per frame. Spread over 202 frames that is about
  // 1.3, so the mean reads 11.
  EXPECT_LT(std::stoi(meanText.text), 14);
}

// A zero-length first frame leaves the smoothed time at 0, whose inverse is infinite, and an
// infinite term would never leave the running sum. The frame has to be skipped, with text and
// count untouched.
TEST_F(Shell, FrameRateReadoutsWaitOutZeroLengthFrames) {
  GameObject& o = scene->CreateGameObject("fps");
  Text& text = o.AddComponent<Text>();
  text.text = "-";
  FPSCounter& mean = o.AddComponent<FPSCounter>();
  mean.avarage = true;
  engine.Frame(0);
  EXPECT_EQ(text.text, "-");
  EXPECT_EQ(mean.frames, 0);
  engine.Frame(0.5f);  // deltaTime 0.05
  EXPECT_EQ(text.text, "20");
}

// A chunk-like child: a unit quad seen by a mesh collider, drawn by a mesh renderer.
GameObject& Chunk(Scene& scene, Transform& parent, Vector3 at) {
  GameObject& o = scene.CreateGameObject("chunk", &parent);
  o.transform().SetPosition(at);
  // The filter and the collider share one mesh, so what is drawn and what is hit have the same
  // shape.
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
  mesh->SetTriangles({0, 2, 1, 0, 3, 2});
  // The bounds are derived from the vertices, so this follows filling them and comes before the
  // components receive the mesh.
  mesh->RecalculateBounds();
  o.AddComponent<MeshFilter>().mesh = mesh;
  o.AddComponent<MeshRenderer>();
  o.AddComponent<MeshCollider>().SetSharedMesh(mesh);
  return o;
}

// The chunks cover the ways to fail the frustum test: behind, to the side and beyond the far
// plane. Beside them stand one that is partly inside, a child without a collider and a grandchild,
// the last two keeping their renderers on.
TEST_F(Shell, CleanerSwitchesRenderersByTheFrustumOnItsTimer) {
  GameObject& cam = scene->CreateGameObject("camera");
  cam.tag = "MainCamera";
  cam.AddComponent<Camera>();  // at the origin looking along +z
  GameObject& world = scene->CreateGameObject("world");
  GameObject& ahead = Chunk(*scene, world.transform(), {0, 0, 10});
  GameObject& behind = Chunk(*scene, world.transform(), {0, 0, -10});
  GameObject& aside = Chunk(*scene, world.transform(), {100, 0, 10});
  GameObject& straddling = Chunk(*scene, world.transform(), {0, 0, 0.3f});  // crosses the near plane
  GameObject& tooFar = Chunk(*scene, world.transform(), {0, 0, 2000});
  GameObject& bare = scene->CreateGameObject("no collider", &world.transform());
  MeshRenderer& bareRenderer = bare.AddComponent<MeshRenderer>();
  GameObject& grandchild = Chunk(*scene, ahead.transform(), {0, 0, -10});  // not a direct child
  Cleaner& cleaner = world.AddComponent<Cleaner>();
  // The value acts as the gap between passes in seconds: the second pass is expected 0.5 s after
  // the first, not 2 s.
  cleaner.cleansPerSecond = 0.5f;
  auto drawn = [](GameObject& o) { return o.GetComponent<MeshRenderer>()->enabled(); };

  // The first pass runs on the first frame, without waiting out the interval. Steps of 1/64 s are
  // exact in binary, so 32 of them add up to precisely 0.5 s.
  engine.Frame(1.0f / 64);
  EXPECT_TRUE(drawn(ahead));
  EXPECT_FALSE(drawn(behind));
  EXPECT_FALSE(drawn(aside));
  EXPECT_TRUE(drawn(straddling));
  EXPECT_FALSE(drawn(tooFar));
  EXPECT_TRUE(bareRenderer.enabled());
  EXPECT_TRUE(drawn(grandchild));  // behind the camera, but not the cleaner's to switch

  // Hidden children still take ray hits.
  RaycastHit hit;
  EXPECT_TRUE(scene->physics().Raycast(Ray({0, 0, -20}, {0, 0, 1}), hit, 100));

  cam.transform().SetEulerAngles({0, 180, 0});           // turn round: the set lags until the next pass
  for (int i = 0; i < 31; ++i) engine.Frame(1.0f / 64);  // 0.484 s after the first pass
  EXPECT_TRUE(drawn(ahead));
  EXPECT_FALSE(drawn(behind));
  engine.Frame(1.0f / 64);  // 0.5 s
  EXPECT_FALSE(drawn(ahead));
  EXPECT_TRUE(drawn(behind));
}

// Adds a data folder of its own to the fixture, named after the process id so that test processes
// running side by side do not delete each other's files.
class Capture : public Shell {
 protected:
  void SetUp() override {
    Shell::SetUp();
    dir = std::filesystem::temp_directory_path() / ("vw-shot-" + std::to_string(::getpid()));
    // Clears what an aborted run with the same process id may have left, since existing files
    // would change which names count as taken.
    std::filesystem::remove_all(dir);
    engine.services().persistentDataPath = dir.string();
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void PressP() {
    // The key is down for one frame and up for the next. The second frame lets the engine see the
    // release, so a later call counts as a new press.
    engine.input().SetKey(KeyCode::P, true);
    engine.Frame(1.0f / 64);
    engine.input().SetKey(KeyCode::P, false);
    engine.Frame(1.0f / 64);
  }
  std::filesystem::path dir;
};

TEST_F(Capture, PWritesAFreshlyNamedFileInTheScreenshotsFolderAndLogsIt) {
  std::vector<std::string> asked;
  engine.services().captureScreen = [&](const std::string& path) {
    asked.push_back(path);
    // The hook really creates the file, because the later check for taken names depends on it. An
    // ofstream makes no folders, so the component must have created the screenshots folder first.
    std::ofstream(path) << "png";
    return true;
  };
  ScreenShot& first = scene->CreateGameObject("shot").AddComponent<ScreenShot>();
  first.Seed(7);
  LogCapture log;
  PressP();
  ASSERT_EQ(asked.size(), 1u);
  std::smatch m;
  ASSERT_TRUE(std::regex_match(asked[0], m, std::regex(".*/screenshots/SCREEN([0-9]+)\\.png")));
  EXPECT_LE(std::stoi(m[1]), 10000);
  EXPECT_EQ(std::filesystem::path(asked[0]).parent_path(), dir / "screenshots");
  EXPECT_TRUE(log.Contains(asked[0], LogLevel::Info));
  EXPECT_EQ(first.lastPath(), asked[0]);

  // Holding the key does not capture again.
  engine.input().SetKey(KeyCode::P, true);
  // Three frames with the key down add a single capture, bringing the total from one to two.
  for (int i = 0; i < 3; ++i) engine.Frame(1.0f / 64);
  engine.input().SetKey(KeyCode::P, false);
  engine.Frame(1.0f / 64);
  EXPECT_EQ(asked.size(), 2u);

  // The same picks again: the taken names are skipped.
  ScreenShot& second = scene->CreateGameObject("shot2").AddComponent<ScreenShot>();
  second.Seed(7);
  // Both components react to the same key, so the first is switched off to keep this press to one
  // capture.
  first.SetEnabled(false);
  PressP();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_NE(asked[2], asked[0]);
  EXPECT_NE(asked[2], asked[1]);
}

// One press covers two frames yet logs a single error, and lastPath stays empty. The folder is
// still created: is_empty would throw if it did not exist.
TEST_F(Capture, WithoutACaptureHookNothingIsWrittenAndAnErrorLogged) {
  ScreenShot& shot = scene->CreateGameObject("shot").AddComponent<ScreenShot>();
  LogCapture log;
  PressP();
  EXPECT_EQ(log.ErrorCount(), 1);
  EXPECT_EQ(log.Count(LogLevel::Info), 0);
  EXPECT_TRUE(shot.lastPath().empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir / "screenshots"));
}

// Force sets the trigger at once, before any frame has run. On an object without an Animator it
// does nothing.
TEST_F(Shell, TutorialForceFiresStart) {
  GameObject& o = scene->CreateGameObject("tutorial");
  Animator& anim = o.AddComponent<Animator>();
  Tutorial& t = o.AddComponent<Tutorial>();
  EXPECT_FALSE(anim.IsTriggerSet("Start"));
  t.Force();
  EXPECT_TRUE(anim.IsTriggerSet("Start"));
  scene->CreateGameObject("bare").AddComponent<Tutorial>().Force();  // no controller: nothing
}

}  // namespace
}  // namespace vw
