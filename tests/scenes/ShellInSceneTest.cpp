// The shell's pieces in the editing scene, pressed through the event system.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "SceneDataFolder.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "engine/RectTransform.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "scenes/BuildSettings.h"
#include "scenes/EditingScene.h"
#include "scenes/EditorSession.h"
#include "scenes/FileWindows.h"
#include "scenes/ShellInScene.h"
#include "shell/FPSCounter.h"
#include "shell/Folding.h"
#include "shell/Tutorial.h"
#include "shell/TutorialOnce.h"
#include "tools/Add.h"
#include "tools/Remove.h"
#include "world/Chunk.h"
#include "world/MeshBuilder.h"

namespace vw {
namespace {

// At this step a simulated second is 60 frames; the frame rate test below reads "60" because of
// it.
constexpr float kFrame = 1.0f / 60.0f;

// Each test gets a data folder of its own, builds the registered editing scene with Open, then
// acts on it by name through Press and Key. Both helpers run frames after the input, so a test can
// check the outcome straight away.
class ShellInSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests apart, whether they share a process or run side
    // by side in several.
    data = std::filesystem::temp_directory_path() /
           ("vw-shell-scene-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(data);
    test::MarkTutorialSeen(data);  // the tutorial's own test removes the marker
  }
  void TearDown() override { std::filesystem::remove_all(data); }

  // A second call stands for the next start of the program: a new engine and scene over the same
  // session and data folder. Pointers and references into the earlier scene are dead after it.
  void Open() {
    engine = std::make_unique<Engine>();
    // Folder and screen are set before the scene loads, so nothing in it starts with other values.
    engine->services().persistentDataPath = data.string();
    engine->services().screenWidth = 1280;
    engine->services().screenHeight = 720;
    engine->services().dpi = 96;
    BuildSettings::RegisterScenes(*engine, session);
    scene = &engine->LoadScene(BuildSettings::kEditingScene);
    engine->Frame(kFrame);
  }
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) engine->Frame(kFrame);
  }
  EventSystem& events() { return EventSystem::Get(*scene); }
  // By name, hidden objects included.
  GameObject& Object(const char* name) {
    for (const auto& o : scene->objects())
      if (o->name == name) return *o;
    // ADD_FAILURE marks the test failed but lets it run on, so some object must still be returned;
    // the first one serves, which needs a scene that is not empty.
    ADD_FAILURE() << "no " << name;
    return *scene->objects().front();
  }
  Vector2 Centre(const char* name) { return Object(name).GetComponent<RectTransform>()->rect().center(); }
  // Counts an object as hidden when a parent is inactive, which is how a button vanishes along
  // with its folded bar.
  bool Shown(const char* name) { return Object(name).activeInHierarchy(); }
  // No move is sent between the two, so a slide exists only as the distance from press to release.
  void Press(Vector2 at, Vector2 release) {
    events().PointerDown(-1, at);
    events().PointerUp(-1, release);
    Frame();
  }
  void Press(Vector2 at) { Press(at, at); }
  // One frame with the key down and one with it up, so that a second call is a new press and not
  // the same one held.
  void Key(KeyCode key) {
    engine->input().SetKey(key, true);
    Frame();
    engine->input().SetKey(key, false);
    Frame();
  }

  std::filesystem::path data;
  // Declared before the engine, so destroyed after it: the scenes work on this session for as long
  // as they live.
  EditorSession session;
  std::unique_ptr<Engine> engine;
  Scene* scene = nullptr;
};

TEST_F(ShellInSceneTest, ToolButtonsSelectOnAReleaseWithinFourPixels) {
  Open();
  Remove* remove = scene->FindObjectOfType<Remove>();
  Vector2 at = Centre("Remove");
  // The slide that must fail comes first, while the tool is still off; after a valid tap the check
  // could not tell the two apart. The limit is exclusive: 4 pixels fail, 3 pass.
  Press(at, at + Vector2(4, 0));
  EXPECT_FALSE(remove->enabled()) << "a slide of 4 pixels is no tap";
  Press(at, at + Vector2(3, 0));
  EXPECT_TRUE(remove->enabled());
}

TEST_F(ShellInSceneTest, ToolBarFoldsToItsTabAndUnfolds) {
  Open();
  // Taken while the bar is open; the same point is tried again when it is folded and after it
  // unfolds.
  Vector2 remove = Centre("Remove");
  ASSERT_TRUE(Shown("Remove"));
  Rect tab = Object(ShellInScene::kFoldToolBar).GetComponent<RectTransform>()->rect();
  Rect bar = Object(EditingScene::kToolBar).GetComponent<RectTransform>()->rect();
  // y grows upward, so the tab's lower edge must be at or above the bar's top edge.
  EXPECT_GE(tab.y, bar.y + bar.height) << "the tab sits above the column";

  Press(Centre(ShellInScene::kFoldToolBar));
  Folding* folding = Object(ShellInScene::kToolBarFold).GetComponent<Folding>();
  EXPECT_TRUE(folding->folded);
  EXPECT_FALSE(Shown(EditingScene::kToolBar));
  EXPECT_FALSE(Shown(ShellInScene::kFoldToolBar));
  EXPECT_TRUE(Shown(ShellInScene::kUnfoldToolBar));
  EXPECT_EQ(events().Raycast(remove), scene->Find(EditingScene::kTouchSurface)) << "the view takes the place";

  Press(Centre(ShellInScene::kUnfoldToolBar));
  EXPECT_FALSE(folding->folded);
  EXPECT_TRUE(Shown("Remove"));
  EXPECT_TRUE(Shown(ShellInScene::kFoldToolBar));
  EXPECT_FALSE(Shown(ShellInScene::kUnfoldToolBar));
  Press(remove);
  EXPECT_TRUE(scene->FindObjectOfType<Remove>()->enabled()) << "the unfolded bar still selects";
}

TEST_F(ShellInSceneTest, ThePickerFoldsThroughItsHandleAndTheSwatchAlike) {
  Open();
  Folding* folding = Object(ShellInScene::kColorPickerFold).GetComponent<Folding>();
  ASSERT_TRUE(Shown("Picker Panel"));
  EXPECT_FALSE(Shown(ShellInScene::kUnfoldColorPicker));

  Press(Centre(ShellInScene::kFoldColorPicker));
  EXPECT_TRUE(folding->folded);
  EXPECT_FALSE(Shown("Picker Panel"));
  EXPECT_TRUE(Shown(ShellInScene::kUnfoldColorPicker));
  Press(Centre("Current Color"));  // the swatch unfolds what the handle folded
  EXPECT_FALSE(folding->folded);
  EXPECT_TRUE(Shown("Picker Panel"));
  EXPECT_TRUE(Shown(ShellInScene::kFoldColorPicker));
  Press(Centre("Current Color"));
  EXPECT_TRUE(folding->folded);
  EXPECT_TRUE(Shown(ShellInScene::kUnfoldColorPicker)) << "the handles follow the swatch";
  Press(Centre(ShellInScene::kUnfoldColorPicker));
  EXPECT_TRUE(Shown("Picker Panel"));
}

TEST_F(ShellInSceneTest, F3ShowsAndHidesTheFrameRate) {
  Open();
  EXPECT_FALSE(Shown(ShellInScene::kFrameRate)) << "hidden at start";
  FPSCounter* counter = nullptr;
  // The counter is hidden at this point, so the search walks the full object list, which includes
  // inactive objects.
  for (const auto& o : scene->objects())
    if (auto* c = o->GetComponent<FPSCounter>()) counter = c;
  ASSERT_NE(counter, nullptr);
  Frame(10);
  EXPECT_EQ(counter->frames, 0) << "not counting while hidden";
  Key(KeyCode::F3);
  EXPECT_TRUE(Shown(ShellInScene::kFrameRate));
  Frame(100);
  EXPECT_EQ(counter->text->text, "60") << "the fixed step's rate, once the smoothing has settled";
  Key(KeyCode::F3);
  EXPECT_FALSE(Shown(ShellInScene::kFrameRate));
  int frames = counter->frames;
  Frame(10);
  EXPECT_EQ(counter->frames, frames);
}

TEST_F(ShellInSceneTest, ChunksOutsideTheViewAreNotDrawnButStillTakeRayHits) {
  Open();
  MeshBuilder& b = *scene->FindObjectOfType<MeshBuilder>();
  // Seen from the camera, front lies at (7.5, -8, 10.5) and behind at (-20.5, 6, -31.5); along
  // +x+z that is 18 ahead and 52 back.
  const Vector3 front(0, 0, 0), behind(-28, 14, -42);  // the camera looks from (-7.5, 8, -10.5) to +x+z
  b.AddVoxel(front, true);
  b.AddVoxel(behind, true);
  // Drawing is switched per chunk, so the two voxels must not share one.
  ASSERT_NE(b.FindChunk(front), b.FindChunk(behind));
  auto renderer = [&](Vector3 p) {
    return b.FindChunk(p)->meshFilter->gameObject().GetComponent<MeshRenderer>();
  };
  // The cast drops any part of a frame; the two extra frames make up for it, so one cleaning pass
  // surely falls within the run.
  const int pass = static_cast<int>(ShellInScene::kCleanInterval / kFrame) + 2;
  Frame(pass);
  EXPECT_TRUE(renderer(front)->enabled());
  EXPECT_FALSE(renderer(behind)->enabled());
  RaycastHit hit;
  // The ray starts 5 above the voxel's centre and meets its top face after 4.5, at y = 14.5.
  ASSERT_TRUE(scene->physics().Raycast(Ray(behind + Vector3(0, 5, 0), Vector3(0, -1, 0)), hit, 20));
  EXPECT_EQ(hit.collider, b.FindChunk(behind)->meshCollider) << "the hidden chunk is still hit";
  EXPECT_NEAR(hit.point.y, behind.y + 0.5f, 1e-4f);

  // Turned round, the camera sees the far chunk again at the next pass.
  Transform& camera = scene->mainCamera()->transform();
  camera.LookAt(behind);
  Frame(pass);
  EXPECT_TRUE(renderer(behind)->enabled());
  EXPECT_FALSE(renderer(front)->enabled());
}

TEST_F(ShellInSceneTest, TheTutorialShowsOnTheFirstStartOnlyAndCloses) {
  // SetUp left the marker, so it has to go before the scene opens for this to count as a first
  // start.
  std::filesystem::remove(data / TutorialOnce::kFileName);
  Open();
  Frame();
  EXPECT_TRUE(Shown("Card")) << "first start";
  // Checked before the card is closed: showing the tutorial is enough to write the marker.
  EXPECT_TRUE(std::filesystem::exists(data / TutorialOnce::kFileName));
  Press(Centre("TutorialClose"));
  Frame();
  EXPECT_FALSE(Shown("Card"));
  Press(Centre(EditingScene::kTouchSurface));
  // Exactly one voxel also shows that the press on the close button did not reach the view and
  // build there.
  EXPECT_EQ(scene->FindObjectOfType<MeshBuilder>()->VoxelCount(), 1) << "the view takes presses again";

  Open();  // the next start, the same data folder
  Frame(10);
  EXPECT_FALSE(Shown("Card"));
  // Settings shows it again, the window closing for it.
  Press(Centre(FileWindows::kSettingsTab));
  Frame();
  // The button belongs to the settings window, so the tab has to be pressed first. The marker
  // still exists here; it holds back the tutorial at start, not on request.
  Press(Centre(FileWindows::kTutorialButton));
  Frame();
  EXPECT_TRUE(Shown("Card"));
  EXPECT_FALSE(Shown("Settings"));
}

}  // namespace
}  // namespace vw
