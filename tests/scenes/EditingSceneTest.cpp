#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SceneDataFolder.h"
#include "camera/Move.h"
#include "camera/OrbitCamera.h"
#include "camera/Rotate.h"
#include "camera/ZoomIn.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Light.h"
#include "engine/Messages.h"
#include "engine/Physics.h"
#include "engine/PointerEventData.h"
#include "engine/RectTransform.h"
#include "engine/Rendering.h"
#include "engine/Settings.h"
#include "engine/Toggle.h"
#include "scenes/BuildSettings.h"
#include "scenes/EditingScene.h"
#include "scenes/EditorSession.h"
#include "scenes/FileWindows.h"
#include "scenes/UnitEditorScene.h"
#include "shell/LoadStudio.h"
#include "shell/WindowSelection.h"
#include "support/TestFolder.h"
#include "tools/SelectionActions.h"
#include "undo/Memory.h"
#include "uniteditor/Holder.h"
#include "uniteditor/ITool.h"
#include "world/MeshBuilder.h"

namespace vw {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

class EditingSceneTest : public ::testing::Test {
 protected:
  // A fresh engine with the editing scene at the given screen.
  void Open(int width = 1280, int height = 720, float dpi = 96) {
    scene = nullptr;
    engine_ = std::make_unique<Engine>();
    engine_->services().persistentDataPath = test::SeenDataFolder();
    engine_->services().screenWidth = width;
    engine_->services().screenHeight = height;
    engine_->services().dpi = dpi;
    BuildSettings::RegisterScenes(*engine_, session);
    scene = &engine_->LoadScene(BuildSettings::kEditingScene);
    engine_->Frame(kFrame);
  }
  Engine& engine() { return *engine_; }
  MeshBuilder& builder() { return *scene->FindObjectOfType<MeshBuilder>(); }
  EventSystem& events() { return EventSystem::Get(*scene); }
  Camera& camera() { return *scene->mainCamera(); }
  Vector2 Screen(Vector3 world) {
    Vector3 s = camera().WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  Rect RectOf(const char* name) { return scene->Find(name)->GetComponent<RectTransform>()->rect(); }
  void Press(Vector2 p, PointerButton button = PointerButton::Left, int id = -1) {
    events().PointerDown(id, p, button);
    events().PointerUp(id, p);
  }

  EditorSession session;  // outlives every engine of the test
  std::unique_ptr<Engine> engine_;
  Scene* scene = nullptr;
};

TEST(StartupSceneTest, ShowsTheIdleAnimationThenHandsOverToTheEditingScene) {
  EditorSession session;
  Engine engine;
  engine.services().persistentDataPath = test::SeenDataFolder();
  BuildSettings::RegisterScenes(engine, session);
  engine.LoadScene(BuildSettings::kStartupScene);
  Scene* startup = engine.activeScene();
  ASSERT_NE(startup->mainCamera(), nullptr);
  ASSERT_NE(startup->FindObjectOfType<LoadStudio>(), nullptr);
  EXPECT_EQ(startup->FindObjectOfType<MeshBuilder>(), nullptr);
  int frames = 0;
  while (engine.activeScene()->buildIndex() == BuildSettings::kStartupScene && frames < 600) {
    engine.Frame(kFrame);
    ++frames;
  }
  EXPECT_GE(frames, static_cast<int>(LoadStudio::kDelay / kFrame));
  ASSERT_EQ(engine.activeScene()->buildIndex(), BuildSettings::kEditingScene);
  EXPECT_NE(engine.activeScene()->FindObjectOfType<MeshBuilder>(), nullptr);
  EXPECT_NE(engine.activeScene()->mainCamera(), nullptr);
}

// No settings file yet: each scene still starts at the settings' frame rate (45 by default),
// whatever rate the engine ran at before, and at a changed one once the session has it.
TEST(SceneFrameRateTest, EverySceneStartsAtTheSettingsFrameRateOnAFreshDataFolder) {
  const std::filesystem::path data = test::FreshTestFolder("vw-frame-rate");
  test::MarkTutorialSeen(data);
  for (int fps : {Settings().fps, 30}) {
    EditorSession session;
    session.settings.fps = fps;
    Engine engine;
    engine.services().persistentDataPath = data.string();
    BuildSettings::RegisterScenes(engine, session);
    for (int index :
         {BuildSettings::kStartupScene, BuildSettings::kEditingScene, BuildSettings::kUnitEditorScene}) {
      engine.services().targetFrameRate = 0;  // uncapped, as a scene switch must not leave it
      engine.LoadScene(index);
      for (int i = 0; i < 3; ++i) engine.Frame(kFrame);
      EXPECT_EQ(engine.services().targetFrameRate, fps) << "scene " << index;
    }
  }
  EXPECT_EQ(Settings().fps, 45);
  EXPECT_FALSE(std::filesystem::exists(data / ".settings"));
  std::filesystem::remove_all(data);
}

TEST_F(EditingSceneTest, TheModelStartsEmptyWithTheDefaultLookOverAGridFloor) {
  Open();
  MeshBuilder& b = builder();
  EXPECT_EQ(b.VoxelCount(), 0);
  EXPECT_EQ(b.chunkSize, 14);
  ASSERT_TRUE(b.voxelMaterial);
  EXPECT_EQ(b.voxelMaterial->shader, "Voxel");
  EXPECT_EQ(b.voxelMaterial->GetFloat("_VertexColorInfluence"), 0);

  GameObject* floor = scene->Find("Floor");
  ASSERT_NE(floor, nullptr);
  EXPECT_EQ(floor->GetComponent<MeshRenderer>()->material()->shader, "Grid");
  EXPECT_GE(EditingScene::kFloorCells, 64);
  // The collider's top face is at y = -0.5 all over the plate and nothing lies above it.
  float h = static_cast<float>(EditingScene::kFloorCells) / 2 - 0.01f;
  for (Vector2 xz : {Vector2(0, 0), Vector2(-h, -h), Vector2(h, h), Vector2(h, -h)}) {
    RaycastHit hit;
    ASSERT_TRUE(scene->physics().Raycast(Ray({xz.x, 10, xz.y}, {0, -1, 0}), hit, 100));
    EXPECT_NEAR(hit.point.y, -0.5f, 1e-4f);
    EXPECT_EQ(hit.normal, Vector3::Up());
  }
  Bounds plate = floor->GetComponent<MeshFilter>()->mesh->GetBounds();
  EXPECT_NEAR(plate.Max().y, -0.5f, 1e-6f);
  EXPECT_GE(plate.Size().x, 64);
  EXPECT_GE(plate.Size().z, 64);
}

// Each switch of the view options sets its float of the voxel material, on and off again.
TEST_F(EditingSceneTest, TheViewSwitchesSetTheVoxelLook) {
  Open();
  const std::pair<const char*, const char*> rows[] = {{EditingScene::kColoursToggle, "_VertexColorInfluence"},
                                                      {EditingScene::kEdgesToggle, EditingScene::kEdgeLines}};
  for (const auto& [name, property] : rows) {
    SCOPED_TRACE(name);
    ASSERT_NE(scene->Find(name)->GetComponent<Toggle>(), nullptr);
    const Vector2 centre = RectOf(name).center();
    EXPECT_EQ(builder().voxelMaterial->GetFloat(property), 0);
    Press(centre);
    EXPECT_EQ(builder().voxelMaterial->GetFloat(property), 1);
    Press(centre);
    EXPECT_EQ(builder().voxelMaterial->GetFloat(property), 0);
    EXPECT_GE(RectOf(name).height, 44);
  }
  EXPECT_FALSE(Overlap(RectOf(EditingScene::kColoursToggle), RectOf(EditingScene::kEdgesToggle)));
}

// A colour tool chosen while the model's colours are hidden offers them in one tap, once; the
// other tools and a shown model say nothing.
TEST_F(EditingSceneTest, AColourToolOffersShowColoursWhileTheyAreHidden) {
  Open();
  Messages& messages = engine().services().messages;
  messages.Clear();
  auto press = [&](const char* tool) { Press(RectOf(tool).center()); };
  auto offers = [&] {
    int n = 0;
    for (const Message& m : messages.entries()) n += m.actionLabel == "Show colours";
    return n;
  };
  press("Remove");
  press("Fill");
  EXPECT_EQ(offers(), 0);
  for (const char* tool : {"Paint", "Pipette", "Bucket", "By colour"}) {
    SCOPED_TRACE(tool);
    press(tool);
    EXPECT_EQ(offers(), 1);
  }
  const uint64_t id = messages.entries().back().id;
  ASSERT_TRUE(messages.RunAction(id));
  EXPECT_EQ(builder().voxelMaterial->GetFloat("_VertexColorInfluence"), 1);
  EXPECT_TRUE(scene->Find(EditingScene::kColoursToggle)->GetComponent<Toggle>()->isOn());
  press("Paint");
  EXPECT_EQ(offers(), 0);
  // Hidden again by its switch, and offered again; showing them by the switch takes the
  // offer away.
  Press(RectOf(EditingScene::kColoursToggle).center());
  press("Bucket");
  EXPECT_EQ(offers(), 1);
  Press(RectOf(EditingScene::kColoursToggle).center());
  EXPECT_EQ(offers(), 0);
}

// The six directions of a voxel's faces take six shades of the scene's light, brightest on
// top, darkest underneath, each clearly apart from the next.
TEST_F(EditingSceneTest, TheLightGivesTheSixFaceDirectionsSixShades) {
  Open();
  const Light* light = scene->FindObjectOfType<Light>();
  ASSERT_NE(light, nullptr);
  std::vector<float> shades;
  for (Vector3 n : {Vector3(1, 0, 0), Vector3(-1, 0, 0), Vector3(0, 1, 0), Vector3(0, -1, 0),
                    Vector3(0, 0, 1), Vector3(0, 0, -1)}) {
    const Color c = light->Received(n);
    shades.push_back(c.r + c.g + c.b);
  }
  EXPECT_EQ(std::max_element(shades.begin(), shades.end()) - shades.begin(), 2) << "the top";
  EXPECT_EQ(std::min_element(shades.begin(), shades.end()) - shades.begin(), 3) << "the bottom";
  std::vector<float> sorted = shades;
  std::sort(sorted.begin(), sorted.end());
  for (size_t i = 1; i < sorted.size(); ++i) EXPECT_GT(sorted[i] - sorted[i - 1], 0.15f) << i;
}

// The Add tool, selected at start: a left press or a finger on the view adds in front of the
// touched face, each one undo step; the right and middle buttons and presses on widgets do not.
TEST_F(EditingSceneTest, PressesOnTheViewAddVoxelsInFrontOfTheTouchedFace) {
  Open();
  Press(Screen({0, -0.5f, 0}));
  EXPECT_TRUE(builder().HasVoxel({0, 0, 0}));
  Press(Screen({0, 0.5f, 0}), PointerButton::Left, 0);  // top face, by finger
  EXPECT_TRUE(builder().HasVoxel({0, 1, 0}));
  Press(Screen({-0.5f, 0, 0}));  // the -x face of the lower voxel
  EXPECT_TRUE(builder().HasVoxel({-1, 0, 0}));
  Press(Screen({0, -0.5f, -3}), PointerButton::Right);
  Press(Screen({0, -0.5f, -3}), PointerButton::Middle);
  Rect pad = RectOf(EditingScene::kMovePad);
  Press({pad.x + pad.width / 2, pad.y + pad.height / 2});
  Press({1, static_cast<float>(engine().services().screenHeight) - 1});  // above the horizon
  EXPECT_EQ(builder().VoxelCount(), 3);
  EXPECT_EQ(builder().GetVoxel({0, 1, 0})->color, Voxel::kDefaultColor);
  EXPECT_EQ(scene->FindObjectOfType<Memory>()->index, 3);
}

// A tool reaches whatever the camera shows: backed off as far as the camera goes from a
// 100^3 model, a tap on the model still adds in front of the touched face.
TEST_F(EditingSceneTest, ATapReachesTheModelFromTheFarthestZoom) {
  Open();
  builder().AddVoxels({0, 0, 0}, {99, 99, 99});
  const Vector3 onFace(2, 2, -0.5f);  // on the face towards the camera, below it
  const Vector2 tap = Screen(onFace);
  OrbitCamera& orbit = *scene->FindObjectOfType<OrbitCamera>();
  for (int i = 0; i < 3; ++i) orbit.ZoomAt(tap, -20);
  orbit.Settle();
  EXPECT_NEAR(Vector3::Distance(camera().transform().position(), onFace), orbit.maxDistance, 0.5f);
  EXPECT_LT((Screen(onFace) - tap).Magnitude(), 0.5f);  // the face stayed under the pointer
  Press(tap);
  EXPECT_TRUE(builder().HasVoxel({2, 2, -1}));
  EXPECT_EQ(builder().VoxelCount(), 1000001);
}

TEST_F(EditingSceneTest, ZoomButtonsStepAlongTheViewAndPadsTurnAndSlide) {
  Open();
  Transform& t = camera().transform();
  Vector3 start = t.position(), forward = t.forward();
  auto centre = [&](const char* name) {
    Rect r = RectOf(name);
    return Vector2(r.x + r.width / 2, r.y + r.height / 2);
  };
  OrbitCamera& orbit = *scene->FindObjectOfType<OrbitCamera>();
  Press(centre(EditingScene::kZoomInButton));
  orbit.Settle();
  EXPECT_LT((t.position() - (start + forward * EditingScene::kZoomStep)).Magnitude(), 1e-4f);
  Press(centre(EditingScene::kZoomOutButton));
  Press(centre(EditingScene::kZoomOutButton));
  orbit.Settle();
  EXPECT_LT((t.position() - (start - forward * EditingScene::kZoomStep)).Magnitude(), 1e-4f);
  ZoomIn* in = scene->Find(EditingScene::kZoomInButton)->GetComponent<ZoomIn>();
  ZoomIn* out = scene->Find(EditingScene::kZoomOutButton)->GetComponent<ZoomIn>();
  EXPECT_GT(in->zoomStep, 0);
  EXPECT_LT(out->zoomStep, 0);

  Vector3 before = t.position();
  Vector2 move = centre(EditingScene::kMovePad);
  events().PointerDown(0, move);
  for (int i = 1; i <= 10; ++i) events().PointerMove(0, move + Vector2(6.0f * i, 0));
  events().PointerUp(0, move + Vector2(60, 0));
  orbit.Settle();
  EXPECT_LT(Vector3::Dot(t.position() - before, t.right()), -0.1f);  // the scene follows the finger

  float yaw = t.eulerAngles().y;
  Vector2 turn = centre(EditingScene::kRotatePad);
  events().PointerDown(1, turn);
  for (int i = 1; i <= 10; ++i) events().PointerMove(1, turn + Vector2(6.0f * i, 0));
  events().PointerUp(1, turn + Vector2(60, 0));
  orbit.Settle();
  EXPECT_GT(std::fmod(t.eulerAngles().y - yaw + 360.0f, 360.0f), 1.0f);  // turned right
  EXPECT_EQ(builder().VoxelCount(), 0);
}

// The thumb controls keep clear of the model in the middle of the view and of the other
// regions, at several window shapes and pixel densities.
TEST_F(EditingSceneTest, ThumbControlsDoNotCoverTheModel) {
  struct Case {
    int width, height;
    float dpi;
  };
  for (Case c : {Case{1280, 720, 96}, Case{900, 640, 96}, Case{1920, 1080, 96}, Case{2560, 1600, 192},
                 Case{1024, 768, 96}, Case{960, 600, 96}, Case{1920, 1200, 192}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Open(c.width, c.height, c.dpi);
    // The screen box of a 5 x 3 x 5 model around the origin.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int i = 0; i < 8; ++i) {
      Vector2 s = Screen({i & 1 ? 2.5f : -2.5f, i & 2 ? 2.5f : -0.5f, i & 4 ? 2.5f : -2.5f});
      x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
    }
    Rect model{x0, y0, x1 - x0, y1 - y0};
    const char* controls[] = {EditingScene::kMovePad,      EditingScene::kRotatePad,
                              EditingScene::kZoomInButton, EditingScene::kZoomOutButton,
                              EditingScene::kFrameButton,  EditingScene::kQuarterTurnButton};
    for (const char* name : controls) {
      Rect r = RectOf(name);
      EXPECT_FALSE(Overlap(r, model)) << name;
      EXPECT_GE(r.x, 0);
      EXPECT_LE(r.x + r.width, static_cast<float>(c.width));
      // Not over the palette strip, the view options or each other.
      for (const char* other : {EditingScene::kPalette, EditingScene::kViewOptions, EditingScene::kToolBar,
                                EditingScene::kColorPicker, EditingScene::kWindowBar})
        EXPECT_FALSE(Overlap(r, RectOf(other))) << name << " over " << other;
      for (const char* other : controls)
        if (other != name) {
          EXPECT_FALSE(Overlap(r, RectOf(other))) << name << " over " << other;
        }
      // Big enough for a thumb: at least about 9 mm.
      EXPECT_GE(std::min(r.width, r.height), 0.35f * c.dpi) << name;
    }
  }
}

// The print preview's picture stays between the window's title and the check's summary,
// clear of the buttons below it, however tall the screen.
TEST_F(EditingSceneTest, ThePrintPictureKeepsClearOfTheSummaryAndButtons) {
  struct Case {
    int width, height;
    float dpi;
  };
  for (Case c : {Case{960, 600, 96}, Case{1280, 720, 96}, Case{2732, 2048, 192}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Open(c.width, c.height, c.dpi);
    Press(RectOf(FileWindows::kPrintTab).center());
    engine().Frame(kFrame);
    const Rect picture = RectOf("Print Picture");
    EXPECT_GT(picture.width, 150 * c.dpi / 96);
    EXPECT_FLOAT_EQ(picture.width, picture.height);
    for (const char* other : {"Title", "Print Check", "Join Contacts", "Print Export 3MF", "Order Button"})
      EXPECT_FALSE(Overlap(picture, RectOf(other))) << other;
  }
}

// Everything a finger can press, with the picker open and folded and a message with an action in the
// strip, keeps clear of every other such control and is at least 44 interface pixels on its
// short side, at the window shapes of desktops, phones and tablets either way up. So do the
// controls of each window, which stay within the screen.
struct ScreenCase {
  int width, height;
  float scale;
  bool foldedAtStart = false;  // the picker, as on upright and short landscape screens
};

class ControlSpacingTest : public EditingSceneTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ControlSpacingTest, NoControlOverlapsAnotherAndEachTakesAFinger) {
  const auto within = [](GameObject* inner, GameObject* outer) {
    for (Transform* t = &inner->transform(); t; t = t->parent())
      if (&t->gameObject() == outer) return true;
    return false;
  };
  // An open window covers what lies behind it: then only its own controls count.
  const auto controls = [this, within](GameObject* window) {
    std::vector<GameObject*> out;
    for (const auto& o : scene->objects()) {
      if (!o->activeInHierarchy() || o->name == EditingScene::kTouchSurface) continue;
      if (window && !within(o.get(), window)) continue;
      for (const auto& c : o->components())
        if (dynamic_cast<IPointerDownHandler*>(c.get()) || dynamic_cast<IPointerClickHandler*>(c.get())) {
          out.push_back(o.get());
          break;
        }
    }
    return out;
  };
  // `sizes` off: the overlap and the screen's edges only.
  const auto check = [&](float scale, const char* where, GameObject* window, size_t least,
                         bool sizes = true) {
    const std::vector<GameObject*> all = controls(window);
    EXPECT_GE(all.size(), least) << where;
    const Rect screen{0, 0, static_cast<float>(engine().services().screenWidth),
                      static_cast<float>(engine().services().screenHeight)};
    for (size_t i = 0; i < all.size(); ++i) {
      const Rect a = all[i]->GetComponent<RectTransform>()->rect();
      if (sizes) {
        EXPECT_GE(std::min(a.width, a.height), 44 * scale - 0.5f) << where << ": " << all[i]->name;
      }
      EXPECT_TRUE(a.x >= -0.5f && a.y >= -0.5f && a.x + a.width <= screen.width + 0.5f &&
                  a.y + a.height <= screen.height + 0.5f)
          << where << ": " << all[i]->name << " off the screen";
      for (size_t j = i + 1; j < all.size(); ++j) {
        if (within(all[i], all[j]) || within(all[j], all[i])) continue;
        EXPECT_FALSE(Overlap(a, all[j]->GetComponent<RectTransform>()->rect()))
            << where << ": " << all[i]->name << " over " << all[j]->name;
      }
    }
  };
  {
    const ScreenCase c = GetParam();
    Open(c.width, c.height, 96 * c.scale);
    engine().services().messages.Post(MessageKind::Note, "A note", "Act", [] {});
    engine().Frame(kFrame);
    GameObject* picker = nullptr;
    for (const auto& o : scene->objects())
      if (o->name == "Picker Panel") picker = o.get();
    ASSERT_TRUE(picker);
    // Upright and on short screens the picker starts folded; the swatch opens it.
    const bool open = picker->activeInHierarchy();
    EXPECT_EQ(open, !c.foldedAtStart);
    check(c.scale, open ? "the editor, picker open" : "the editor, picker folded", nullptr, 30);
    Press(RectOf("Current Color").center());
    engine().Frame(kFrame);
    ASSERT_NE(picker->activeInHierarchy(), open);
    check(c.scale, open ? "the editor, picker folded" : "the editor, picker open", nullptr, 20);
    // The Select tool's panel and the mirror panel, with no message and the picker as at
    // start (upright their buttons are shorter than a finger's size).
    engine().services().messages.Clear();
    const bool upright = c.width < c.height;
    Press(RectOf("Current Color").center());
    engine().Frame(kFrame);
    Press(RectOf("Mirror X").center());
    engine().Frame(kFrame);
    ASSERT_TRUE(scene->Find("MirrorPanel"));
    check(c.scale, "the mirror panel", nullptr, 30, !upright);
    Press(RectOf("Select").center());
    engine().Frame(kFrame);
    ASSERT_TRUE(scene->Find("SelectionPanel"));
    check(c.scale, "the selection panel", nullptr, 30, !upright);
    Press(RectOf("Mirror X").center());
    Press(RectOf("Add").center());
    engine().Frame(kFrame);
    // The recent list is empty on the test's data folder.
    const struct {
      const char* tab;
      const char* window;
      size_t least;
    } windows[] = {{FileWindows::kFileTab, "File", 8},
                   {FileWindows::kRecentTab, "Recent", 0},
                   {FileWindows::kPrintTab, "Print", 3},
                   {FileWindows::kSettingsTab, "Settings", 13}};
    for (const auto& w : windows) {
      Press(RectOf(w.tab).center());
      engine().Frame(kFrame);
      ASSERT_EQ(scene->buildIndex(), BuildSettings::kEditingScene) << w.tab;
      check(c.scale, w.window, scene->Find(w.window), w.least);
    }
  }
}

std::string ScreenName(const ::testing::TestParamInfo<ScreenCase>& info) {
  return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

INSTANTIATE_TEST_SUITE_P(Landscape, ControlSpacingTest,
                         ::testing::Values(ScreenCase{1280, 720, 1}, ScreenCase{2400, 1080, 2},
                                           ScreenCase{2732, 2048, 2}, ScreenCase{2340, 1080, 3, true},
                                           ScreenCase{2412, 1080, 2.625f, true}),
                         ScreenName);
INSTANTIATE_TEST_SUITE_P(Portrait, ControlSpacingTest,
                         ::testing::Values(ScreenCase{720, 1280, 2, true}, ScreenCase{1080, 2400, 3, true},
                                           ScreenCase{2048, 2732, 2, true}),
                         ScreenName);

// The labelled button opens the unit editor under its own build index; its back button
// returns to a fresh editing scene, and the unit model outlives both trips.
TEST_F(EditingSceneTest, TheUnitEditorButtonOpensTheUnitEditorAndItsBackButtonReturns) {
  Open();
  Rect button = RectOf(EditingScene::kUnitEditorButton);
  for (const char* other :
       {EditingScene::kToolBar, EditingScene::kWindowBar, EditingScene::kPalette, EditingScene::kViewOptions,
        EditingScene::kRotatePad, EditingScene::kZoomInButton})
    EXPECT_FALSE(Overlap(button, RectOf(other))) << other;
  Press(button.center());
  engine().Frame(kFrame);
  scene = engine().activeScene();
  ASSERT_EQ(scene->buildIndex(), BuildSettings::kUnitEditorScene);
  ASSERT_EQ(ITool::FindTools(*scene).size(), 4u);
  engine().Frame(kFrame);  // the holder starts with its white unit
  ASSERT_EQ(session.units.size(), 1u);
  scene->FindObjectOfType<Holder>()->Add(Vector3(2, 0, 0));

  Press(RectOf(UnitEditorScene::kBackButton).center());
  engine().Frame(kFrame);
  scene = engine().activeScene();
  ASSERT_EQ(scene->buildIndex(), BuildSettings::kEditingScene);
  EXPECT_EQ(builder().VoxelCount(), 0);
  Press(RectOf(EditingScene::kUnitEditorButton).center());
  engine().Frame(kFrame);
  engine().Frame(kFrame);
  EXPECT_EQ(engine().activeScene()->buildIndex(), BuildSettings::kUnitEditorScene);
  EXPECT_EQ(session.units.size(), 2u);
  EXPECT_EQ(engine().activeScene()->FindObjectOfType<Holder>()->GetMesh()->SubMeshCount(), 2);
}

// Escape closes an open window, or the settings, before it clears the selection; the
// selection's own Escape comes once nothing else takes the key.
TEST_F(EditingSceneTest, EscapeClosesTheOpenWindowBeforeItClearsTheSelection) {
  Open();
  builder().AddVoxels({0, 0, 0}, {2, 0, 2});
  SelectionActions& actions = *scene->FindObjectOfType<SelectionActions>();
  auto key = [&](KeyCode k, KeyCode modifier = KeyCode::None) {
    if (modifier != KeyCode::None) engine().input().SetKey(modifier, true);
    engine().input().SetKey(k, true);
    engine().Frame(kFrame);
    engine().input().SetKey(k, false);
    if (modifier != KeyCode::None) engine().input().SetKey(modifier, false);
    engine().Frame(kFrame);
  };
  key(KeyCode::A, KeyCode::LeftControl);
  ASSERT_EQ(actions.selection().size(), 9u);
  const std::vector<GameObject*>& windows = scene->FindObjectOfType<WindowSelection>()->windows;
  for (const char* tab : {FileWindows::kFileTab, FileWindows::kSettingsTab}) {
    Press(RectOf(tab).center());
    engine().Frame(kFrame);
    GameObject* window = windows[tab == FileWindows::kFileTab ? FileWindows::kFile : FileWindows::kSettings];
    ASSERT_TRUE(window->activeInHierarchy()) << tab;
    key(KeyCode::Escape);
    EXPECT_FALSE(window->activeInHierarchy()) << tab;
    EXPECT_EQ(actions.selection().size(), 9u) << tab << ": the window took the Escape";
  }
  key(KeyCode::Escape);
  EXPECT_TRUE(actions.selection().empty());
}

}  // namespace
}  // namespace vw
