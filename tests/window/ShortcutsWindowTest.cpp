// The keyboard in the real window: the tool keys, Frame and Home, the file shortcuts and
// Escape, each pressed by frame count and seen in the window's pictures or files.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "WindowHarness.h"
#include "camera/OrbitCamera.h"
#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "frontend/WidgetFilePicker.h"
#include "scenes/EditingScene.h"
#include "scenes/FileWindows.h"
#include "shell/WindowSelection.h"
#include "tools/ToolSelection.h"
#include "world/MeshBuilder.h"

namespace vw {
namespace {

constexpr int kWidth = 1280, kHeight = 720;
const std::pair<KeyCode, std::string> kCtrl{KeyCode::LeftControl, "Left Ctrl"};
const std::pair<KeyCode, std::string> kShift{KeyCode::LeftShift, "Left Shift"};

class ShortcutsWindowTest : public WindowFixture {
 protected:
  static WidgetFilePicker& Picker(HeadlessEditor& editor) {
    return *static_cast<WidgetFilePicker*>(editor.engine().services().filePicker.get());
  }
  static int Tool(HeadlessEditor& editor) {
    const ToolSelection& s = *editor.scene().FindObjectOfType<ToolSelection>();
    for (size_t i = 0; i < s.tools.size(); ++i)
      if (s.tools[i]->enabled()) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(ShortcutsWindowTest, EveryShortcutActsInTheWindow) {
  HeadlessEditor editor(kWidth, kHeight);
  Session session(editor, dir, kWidth, kHeight);
  BuildTower(session, editor);
  const char* toolNames[] = {"Add", "Remove", "Paint", "Pipette", "Fill", "Unfill", "Bucket", "By colour"};
  std::vector<int> toolShots;
  for (int i = 0; i < 8; ++i) {
    session.KeyChord({{static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + i), std::to_string(i + 1)}});
    EXPECT_EQ(Tool(editor), i);
    toolShots.push_back(session.Screenshot());
  }
  session.KeyChord({{KeyCode::Alpha1, "1"}});

  // Lost (turned and zoomed far out), then F: the model fills the view again.
  session.MouseDrag(-2, {400, 360}, {700, 330}, 10);
  session.Wheel({640, 360}, -8);
  // The mouse rests on the Add button: its tooltip shows, and no hover preview over the view.
  const Vector2 add = editor.ElementCentre("Add");
  session.Hover(add);
  int lost = session.Screenshot();
  session.KeyChord({{KeyCode::F, "F"}});
  int framed = session.Screenshot();
  session.KeyChord({{KeyCode::Home, "Home"}});
  int home = session.Screenshot();
  const Vector3 homeLook = editor.camera().transform().forward();

  // Ctrl+S on a new project asks for its name; Ctrl+Shift+S asks again, Escape cancels.
  session.KeyChord({kCtrl, {KeyCode::S, "S"}});
  ASSERT_TRUE(Picker(editor).open());
  session.Type("keys");
  session.Click(editor.ElementCentre("Picker Confirm"));
  session.KeyChord({kCtrl, kShift, {KeyCode::S, "S"}});
  EXPECT_TRUE(Picker(editor).open());
  int saveAs = session.Screenshot();
  session.KeyChord({{KeyCode::Escape, "Escape"}});
  EXPECT_FALSE(Picker(editor).open());
  // Ctrl+E exports an STL.
  session.KeyChord({kCtrl, {KeyCode::E, "E"}});
  ASSERT_TRUE(Picker(editor).open());
  session.Type("keys");
  session.Click(editor.ElementCentre("Picker Confirm"));
  for (int i = 0; i < 3; ++i) session.Settle();  // the export's worker, in both
  // Ctrl+N: saved, so nothing is asked.
  session.KeyChord({kCtrl, {KeyCode::N, "N"}});
  EXPECT_EQ(editor.builder().VoxelCount(), 0);
  int empty = session.Screenshot();
  // Ctrl+O opens it again, framed.
  session.KeyChord({kCtrl, {KeyCode::O, "O"}});
  ASSERT_TRUE(Picker(editor).open());
  session.Type("keys.project");
  session.Click(editor.ElementCentre("Picker Confirm"));
  EXPECT_EQ(editor.builder().VoxelCount(), 4);
  session.Hover(add);
  int reopened = session.Screenshot();

  // Escape closes the open window and its tab follows, Settings too.
  const Rect fileTab = editor.ElementRect(FileWindows::kFileTab),
             settingsTab = editor.ElementRect(FileWindows::kSettingsTab),
             modelTab = editor.ElementRect(FileWindows::kModelTab);
  session.Click(editor.ElementCentre(FileWindows::kFileTab));
  int fileOpen = session.Screenshot();
  session.KeyChord({{KeyCode::Escape, "Escape"}});
  int fileClosed = session.Screenshot();
  session.Click(editor.ElementCentre(FileWindows::kSettingsTab));
  session.KeyChord({{KeyCode::Escape, "Escape"}});
  int settingsClosed = session.Screenshot();
  for (const char* name : {"File", "Settings"}) {
    GameObject* window = editor.scene().Find(name);
    EXPECT_TRUE(!window || !window->activeInHierarchy()) << name;
  }
  RunWindow(session);

  Texture2D image(1, 1);
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(session.LoadShot(toolShots[static_cast<size_t>(i)], image));
    for (int j = 0; j < 8; ++j) {
      const int lit = CountPixels(image, editor.ElementRect(toolNames[j]), LampLit);
      if (j == i)
        EXPECT_GE(lit, 20) << toolNames[j] << " after key " << i + 1;
      else
        EXPECT_EQ(lit, 0) << toolNames[j] << " after key " << i + 1;
    }
  }
  // `share`: the share of samples that may differ (0: any); the headless scene is examined as
  // it ended.
  auto picture = [&](int shot, int share = 100) {
    EXPECT_TRUE(session.LoadShot(shot, image)) << shot;
    session.Pose(shot);
    Picture p = Examine(editor, image);
    if (share) {
      EXPECT_LE(p.mismatches, (p.voxelSamples + p.floorSamples) / share) << shot;
    }
    return p;
  };
  const Picture far = picture(lost), near = picture(framed), start = picture(home);
  EXPECT_GT(near.voxelSamples, far.voxelSamples * 4) << "F brings the model back near";
  EXPECT_GT(start.voxelSamples, 30);
  EXPECT_GT(homeLook.x, 0.3f);
  EXPECT_GT(homeLook.z, 0.3f);
  // Where the model stands in the headless scene, the window showed bare floor.
  const Picture bare = picture(empty, 0);
  EXPECT_GT(bare.voxelSamples, 30);
  EXPECT_GE(bare.mismatches, bare.voxelSamples * 9 / 10);
  // The message strip's rows have changed since, over part of the view.
  EXPECT_GT(picture(reopened, 20).voxelSamples, 30);
  EXPECT_TRUE(FileSystem::Exists(session.dataDirectory() + "/projects/keys.project"));

  // The tooltip names the tool and its key.
  ASSERT_TRUE(session.LoadShot(lost, image));
  GameObject* tip = editor.scene().Find(EditingScene::kTooltip);
  ASSERT_TRUE(tip && tip->activeSelf());
  const Rect tipRect = tip->GetComponent<RectTransform>()->rect();
  EXPECT_GT(tipRect.x, editor.ElementRect("Add").x);
  int text = 0;
  for (int y = int(tipRect.y); y < int(tipRect.y + tipRect.height); ++y)
    for (int x = int(tipRect.x); x < int(tipRect.x + tipRect.width); ++x) {
      const Color c = image.GetPixel(x, y);
      text += c.r + c.g + c.b > 2.4f;
    }
  EXPECT_GT(text, 40) << "the tip's label";
  ASSERT_TRUE(session.LoadShot(saveAs, image));
  const Rect confirm = editor.ElementRect("Picker Confirm");
  EXPECT_GT(confirm.width, 0);
  ASSERT_TRUE(session.LoadShot(fileOpen, image));
  EXPECT_GT(CountPixels(image, fileTab, LampLit), 10);
  ASSERT_TRUE(session.LoadShot(fileClosed, image));
  EXPECT_EQ(CountPixels(image, fileTab, LampLit), 0);
  EXPECT_GT(CountPixels(image, modelTab, LampLit), 10);
  ASSERT_TRUE(session.LoadShot(settingsClosed, image));
  EXPECT_EQ(CountPixels(image, settingsTab, LampLit), 0);
  EXPECT_GT(CountPixels(image, modelTab, LampLit), 10);
  EXPECT_TRUE(FileSystem::Exists(session.dataDirectory() + "/projects/keys.stl"));
}

}  // namespace
}  // namespace vw
