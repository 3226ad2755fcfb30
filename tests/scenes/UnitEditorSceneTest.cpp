#include <gtest/gtest.h>

#include <filesystem>

#include "SceneDataFolder.h"
#include "colour/FinalColor.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/FileSystem.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/PointerEventData.h"
#include "engine/RectTransform.h"
#include "engine/Settings.h"
#include "engine/Text.h"
#include "scenes/BuildSettings.h"
#include "scenes/EditorSession.h"
#include "scenes/UnitEditorScene.h"
#include "shell/Prompt.h"
#include "uniteditor/Coloring.h"
#include "uniteditor/Holder.h"
#include "uniteditor/ITool.h"

namespace vw {
namespace {

// The whole unit editor scene, driven through the event system as the front-end drives it.
class UnitEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.RegisterScene(2, "unit editor",
                         [this](Scene& s) { UnitEditorScene::Build(s, units, settings, 1); });
    engine.RegisterScene(1, "editing", [](Scene&) {});
    scene = &engine.LoadScene(2);
    Frames(1);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(0.02f);
  }
  Vector2 ScreenOf(Vector3 world) const {
    Vector3 s = scene->mainCamera()->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  Vector2 CentreOf(const char* name) const {
    return scene->Find(name)->GetComponent<RectTransform>()->rect().center();
  }
  void Tap(Vector2 p) {
    EventSystem& events = EventSystem::Get(*scene);
    events.PointerDown(-1, p);
    events.PointerUp(-1, p);
    Frames(25);  // past the view surface's request delay and its double-tap delay
  }

  Holder& holder() const { return *scene->FindObjectOfType<Holder>(); }

  LogCapture log;
  // The session's model and settings, which outlive the scene.
  UnitList units;
  Settings settings;
  Engine engine;
  Scene* scene = nullptr;
};

TEST_F(UnitEditor, TapsOnTheViewBuildAndPaintThroughTheToolBarAndShadeGrid) {
  ASSERT_EQ(ITool::FindTools(*scene).size(), 4u);
  ASSERT_EQ(units.size(), 1u);
  EXPECT_EQ(scene->Find(UnitEditorScene::kTouchSurface)->name, "TouchSurface");

  // Build is selected: a tap on the top face builds the unit above.
  Tap(ScreenOf(Vector3(0.1f, 1, 0.1f)));
  ASSERT_EQ(units.size(), 2u);
  EXPECT_EQ(units[1]->GetPosition(), Vector3(0, 2, 0));

  // Paint: the tool bar switches, the shade panel shows, a shade becomes the colour.
  Tap(CentreOf("Tool Paint"));
  auto* coloring = scene->FindWithTag("Toolkit")->GetComponent<Coloring>();
  ASSERT_TRUE(coloring->active);
  GameObject* panel = scene->Find(UnitEditorScene::kShadePanel);
  ASSERT_TRUE(panel->activeInHierarchy());
  std::vector<Transform*> shades = scene->Find("Grid")->transform().children();
  ASSERT_EQ(shades.size(), 7u * UnitEditorScene::kShadeRows);
  Color shade = shades[12 * 7]->gameObject().GetComponent<Image>()->color;  // pure blue
  EXPECT_EQ(shade, Color(0, 0, 1, 1));
  Tap(shades[12 * 7]->gameObject().GetComponent<RectTransform>()->rect().center());
  EXPECT_EQ(panel->GetComponent<FinalColor>()->color, shade);

  Tap(ScreenOf(Vector3(0.1f, 3, 0.1f)));  // top of the new unit
  EXPECT_EQ(holder().GetColor(Vector3(0, 2, 0)), shade);
  EXPECT_EQ(holder().GetColor(Vector3(0, 0, 0)), Color::White());

  // Remove takes the painted unit away again; the last one stays.
  Tap(CentreOf("Tool Remove"));
  Tap(ScreenOf(Vector3(0.1f, 3, 0.1f)));
  Tap(ScreenOf(Vector3(0.1f, 1, 0.1f)));
  ASSERT_EQ(units.size(), 1u);
  EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(UnitEditor, CommandButtonsAskForANameInTheDialogOrStartANewModel) {
  std::string folder = ::testing::TempDir() + "vw-unit-editor-commands";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  settings.filepath = folder;
  holder().Add(Vector3(2, 0, 0), Color::Blue());

  GameObject* dialog = &scene->FindObjectOfType<Prompt>(true)->gameObject();
  ASSERT_FALSE(dialog->activeSelf());
  Tap(CentreOf("SaveProject"));
  ASSERT_TRUE(dialog->activeSelf());
  EXPECT_EQ(dialog->GetComponent<Prompt>()->title->text, "Export as project");
  dialog->GetComponentInChildren<InputField>()->SetText("boat");
  Tap(CentreOf("Submit"));
  EXPECT_FALSE(dialog->activeSelf());
  EXPECT_TRUE(FileSystem::Exists(folder + "/boat.project"));

  holder().Remove(Vector3(2, 0, 0));
  Tap(CentreOf("OpenProject"));
  dialog->GetComponentInChildren<InputField>()->SetText("boat");
  Tap(CentreOf("Submit"));
  ASSERT_EQ(units.size(), 2u);
  EXPECT_EQ(holder().GetColor(Vector3(2, 0, 0)), Color::Blue());

  Tap(CentreOf("ExportStl"));
  EXPECT_EQ(dialog->GetComponent<Prompt>()->title->text, "Export as stl");
  dialog->GetComponentInChildren<InputField>()->SetText("boat");
  Tap(CentreOf("Submit"));
  EXPECT_TRUE(FileSystem::Exists(folder + "/boat.stl"));

  // New model: Cancel keeps the model; Don't save gives one white unit, and the camera heads
  // back to where it started for a one-unit model. Its three answers sit side by side.
  Transform& cam = scene->mainCamera()->transform();
  const Vector3 start = cam.position();
  Tap(CentreOf("NewModel"));
  EXPECT_EQ(dialog->GetComponent<Prompt>()->title->text, "Save project first?");
  Tap(CentreOf("Cancel"));
  EXPECT_FALSE(dialog->activeSelf());
  ASSERT_EQ(units.size(), 2u);
  cam.SetPosition(start + Vector3(0, 30, 0));
  Tap(CentreOf("NewModel"));
  GameObject* dontSave = scene->Find("Alternative");
  ASSERT_TRUE(dontSave->activeInHierarchy());
  EXPECT_EQ(dontSave->GetComponentInChildren<Text>()->text, "Don't save");
  const Rect answers[] = {scene->Find("Submit")->GetComponent<RectTransform>()->rect(),
                          dontSave->GetComponent<RectTransform>()->rect(),
                          scene->Find("Cancel")->GetComponent<RectTransform>()->rect()};
  for (int i = 0; i < 2; ++i) EXPECT_LT(answers[i].x + answers[i].width, answers[i + 1].x);
  Tap(CentreOf("Alternative"));
  ASSERT_EQ(units.size(), 1u);
  Frames(200);
  EXPECT_LE(Vector3::Distance(cam.position(), start), 1);

  // The other questions offer two answers across the row.
  Tap(CentreOf("SaveProject"));
  EXPECT_FALSE(dontSave->activeSelf());
  const Rect save = scene->Find("Submit")->GetComponent<RectTransform>()->rect();
  EXPECT_GT(save.width, answers[0].width);
  Tap(CentreOf("Cancel"));
  EXPECT_EQ(log.ErrorCount(), 0);
  std::filesystem::remove_all(folder);
}

// A name question has the keyboard as it opens: typing needs no press on the field first,
// Return answers and the back key cancels.
TEST_F(UnitEditor, NamePromptsTakeTypingReturnSubmitsEscapeCancels) {
  std::string folder = ::testing::TempDir() + "vw-unit-editor-typing";
  std::filesystem::remove_all(folder);
  settings.filepath = folder;
  holder().Add(Vector3(2, 0, 0), Color::Blue());
  Prompt& prompt = *scene->FindObjectOfType<Prompt>(true);
  auto type = [&](const std::string& text) {
    engine.input().AddInputString(text);
    Frames(1);
  };

  Tap(CentreOf("SaveProject"));
  ASSERT_TRUE(prompt.waiting);
  EXPECT_TRUE(prompt.gameObject().GetComponentInChildren<InputField>()->isFocused());
  type("boat\n");
  EXPECT_FALSE(prompt.waiting);
  EXPECT_TRUE(FileSystem::Exists(folder + "/boat.project"));

  holder().Remove(Vector3(2, 0, 0));
  Tap(CentreOf("OpenProject"));
  type("boat");
  engine.input().SetKey(KeyCode::Escape, true);
  Frames(1);
  engine.input().SetKey(KeyCode::Escape, false);
  EXPECT_FALSE(prompt.waiting);
  EXPECT_EQ(units.size(), 1u);  // nothing opened
  EXPECT_FALSE(engine.input().typing());
  std::filesystem::remove_all(folder);
}

// The second press of a double tap lifts the camera; neither press builds, whether the lift
// moves or not. A tap after it builds again.
TEST_F(UnitEditor, ADoubleTapLiftNeverEdits) {
  EventSystem& events = EventSystem::Get(*scene);
  const Vector2 top = ScreenOf(Vector3(0.1f, 1, 0.1f));
  Transform& cam = scene->mainCamera()->transform();
  for (float lift : {0.0f, 8.0f}) {
    SCOPED_TRACE(lift);
    Frames(30);
    const float cameraY = cam.position().y;
    events.PointerDown(-1, top);
    events.PointerUp(-1, top);
    Frames(2);
    events.PointerDown(-1, top);
    if (lift > 0) events.PointerMove(-1, top + Vector2(0, lift));
    Frames(2);
    events.PointerUp(-1, top + Vector2(0, lift));
    Frames(30);
    EXPECT_EQ(cam.position().y != cameraY, lift > 0);
    EXPECT_EQ(units.size(), 1u);
  }
  Tap(ScreenOf(Vector3(0.1f, 1, 0.1f)));
  EXPECT_EQ(units.size(), 2u);
}

// The editor as the window builds it: the unit model and its history are the session's, so
// a build undone after a visit to the voxel editor goes; Undo and Redo sit in the tool bar,
// clear of the other controls on the smallest window.
TEST(UnitEditorSession, UndoAndRedoButtonsWithAHistoryThatOutlivesTheScene) {
  EditorSession session;
  Engine engine;
  engine.services().persistentDataPath = test::SeenDataFolder();
  engine.services().screenWidth = 960;
  engine.services().screenHeight = 600;
  BuildSettings::RegisterScenes(engine, session);
  Scene* scene = &engine.LoadScene(BuildSettings::kUnitEditorScene);
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) engine.Frame(0.02f);
  };
  frames(1);
  auto rectOf = [&](const char* name) { return scene->Find(name)->GetComponent<RectTransform>()->rect(); };
  auto tap = [&](Vector2 p) {
    EventSystem::Get(*scene).PointerDown(-1, p);
    EventSystem::Get(*scene).PointerUp(-1, p);
    frames(25);
  };
  const Rect screen{0, 0, 960, 600};
  for (const char* name : {"Undo", "Redo"}) {
    const Rect r = rectOf(name);
    EXPECT_TRUE(screen.Contains({r.x, r.y}) && screen.Contains({r.x + r.width, r.y + r.height})) << name;
    for (const char* other : {"Tool Modify", UnitEditorScene::kCommands, UnitEditorScene::kBackButton}) {
      const Rect o = rectOf(other);
      EXPECT_FALSE(r.x < o.x + o.width && o.x < r.x + r.width && r.y < o.y + o.height && o.y < r.y + r.height)
          << name << " over " << other;
    }
  }

  const Vector3 top = scene->mainCamera()->WorldToScreenPoint(Vector3(0.1f, 1, 0.1f));
  tap({top.x, top.y});
  ASSERT_EQ(session.units.size(), 2u);
  tap(rectOf("Undo").center());
  EXPECT_EQ(session.units.size(), 1u);
  tap(rectOf("Redo").center());
  ASSERT_EQ(session.units.size(), 2u);

  tap(rectOf(UnitEditorScene::kBackButton).center());
  ASSERT_EQ(engine.activeScene()->buildIndex(), BuildSettings::kEditingScene);
  scene = &engine.LoadScene(BuildSettings::kUnitEditorScene);
  frames(1);
  EXPECT_EQ(session.units.size(), 2u);
  tap(rectOf("Undo").center());
  EXPECT_EQ(session.units.size(), 1u);
  EXPECT_EQ(scene->FindObjectOfType<Holder>()->GetMesh()->SubMeshCount(), 1);
}

TEST_F(UnitEditor, BackButtonLeavesForTheEditingScene) {
  Tap(CentreOf(UnitEditorScene::kBackButton));
  Frames(1);
  EXPECT_EQ(engine.activeScene()->buildIndex(), 1);
  // The model outlives the scene; the holder's parts went with it.
  EXPECT_EQ(units.size(), 1u);
  EXPECT_EQ(engine.activeScene()->FindObjectOfType<Holder>(true), nullptr);
}

// The unit editor's controls keep clear of each other and within the screen in each of its
// tools' modes, at the window shapes of desktops, phones and tablets either way up.
struct UnitScreen {
  int width, height;
  float scale;
};

class UnitEditorSpacing : public ::testing::TestWithParam<UnitScreen> {};

TEST_P(UnitEditorSpacing, NoControlOverlapsAnother) {
  const UnitScreen c = GetParam();
  LogCapture log;
  UnitList units;
  Settings settings;
  Engine engine;
  engine.services().screenWidth = c.width;
  engine.services().screenHeight = c.height;
  engine.services().dpi = 96 * c.scale;
  engine.RegisterScene(2, "unit editor", [&](Scene& s) { UnitEditorScene::Build(s, units, settings, 1); });
  engine.RegisterScene(1, "editing", [](Scene&) {});
  Scene& scene = engine.LoadScene(2);
  const auto frames = [&engine](int n) {
    for (int i = 0; i < n; ++i) engine.Frame(0.02f);
  };
  frames(1);
  const auto within = [](const GameObject* inner, const GameObject* outer) {
    for (const Transform* t = &inner->transform(); t; t = t->parent())
      if (&t->gameObject() == outer) return true;
    return false;
  };
  const Rect screen{0, 0, static_cast<float>(c.width), static_cast<float>(c.height)};
  // The back button, the tools, Undo, Redo and the commands, or the shade grid.
  const struct {
    const char* tool;
    size_t least;
  } modes[] = {{"Tool Build", 12}, {"Tool Remove", 12}, {"Tool Paint", 140}, {"Tool Modify", 12}};
  for (const auto [tool, least] : modes) {
    SCOPED_TRACE(tool);
    const Vector2 at = scene.Find(tool)->GetComponent<RectTransform>()->rect().center();
    EventSystem::Get(scene).PointerDown(-1, at);
    EventSystem::Get(scene).PointerUp(-1, at);
    frames(25);
    std::vector<GameObject*> all;
    for (const auto& o : scene.objects()) {
      if (!o->activeInHierarchy() || o->name == UnitEditorScene::kTouchSurface) continue;
      for (const auto& k : o->components())
        if (dynamic_cast<IPointerDownHandler*>(k.get()) || dynamic_cast<IPointerClickHandler*>(k.get())) {
          all.push_back(o.get());
          break;
        }
    }
    EXPECT_GE(all.size(), least);
    // Painting needs the model, in the view's middle, clear of the shade panel.
    if (std::string(tool) == "Tool Paint") {
      const Rect shades = scene.Find(UnitEditorScene::kShadePanel)->GetComponent<RectTransform>()->rect();
      EXPECT_FALSE(shades.Contains({screen.width / 2, screen.height / 2})) << "the shades cover the model";
    }
    for (size_t i = 0; i < all.size(); ++i) {
      const Rect a = all[i]->GetComponent<RectTransform>()->rect();
      EXPECT_TRUE(a.x >= -0.5f && a.y >= -0.5f && a.x + a.width <= screen.width + 0.5f &&
                  a.y + a.height <= screen.height + 0.5f)
          << all[i]->name << " off the screen";
      for (size_t j = i + 1; j < all.size(); ++j) {
        if (within(all[i], all[j]) || within(all[j], all[i])) continue;
        const Rect b = all[j]->GetComponent<RectTransform>()->rect();
        EXPECT_FALSE(a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
                     b.y < a.y + a.height)
            << all[i]->name << " over " << all[j]->name;
      }
    }
  }
  EXPECT_EQ(log.ErrorCount(), 0);
}

std::string UnitScreenName(const ::testing::TestParamInfo<UnitScreen>& info) {
  return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

INSTANTIATE_TEST_SUITE_P(Screens, UnitEditorSpacing,
                         ::testing::Values(UnitScreen{1280, 720, 1}, UnitScreen{2400, 1080, 2},
                                           UnitScreen{2732, 2048, 2}, UnitScreen{720, 1280, 2},
                                           UnitScreen{1080, 2400, 3}, UnitScreen{360, 640, 1}),
                         UnitScreenName);

}  // namespace
}  // namespace vw
