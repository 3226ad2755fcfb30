// The desktop file picker, headless: its rows, places, name field and answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/InputField.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/Settings.h"
#include "engine/Text.h"
#include "frontend/WidgetFilePicker.h"
#include "shell/ScreenShot.h"
#include "support/TestFolder.h"

namespace vw {
namespace {

namespace fs = std::filesystem;

// Each test gets its own folder tree, engine and picker, and drives the dialog as a user would:
// Ask opens it, Press and Type feed it input, Shown and Rows read what is on screen. The callbacks
// leave their result in answer or cancelled, which nothing here clears between requests.
class WidgetFilePickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = test::FreshTestFolder("vw-picker").string();
    fs::create_directories(fs::path(dir) / "data" / "models");
    fs::create_directories(fs::path(dir) / "data" / "art");
    ASSERT_TRUE(FileSystem::WriteTextFileAtomic(dir + "/data/box.project", "x"));
    // A dot file, there to be left out: no expected list of rows names it, not even the one that
    // asks for any file.
    ASSERT_TRUE(FileSystem::WriteTextFileAtomic(dir + "/data/.settings", "x"));
    engine.services().persistentDataPath = dir + "/data";
    settings.filepath = dir + "/data";  // the projects folder, where the first request starts
    engine.RegisterScene(0, "test", [](Scene& s) { EventSystem::Get(s); });
    scene = &engine.LoadScene(0);
    engine.Frame(1.0f / 60);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Shows a request and runs one frame, so that the rows can be read on return. The callbacks
  // write into the fixture. An empty extension list asks for files of any kind.
  void Ask(FilePickerRequest::Mode mode, std::vector<std::string> extensions = {}) {
    FilePickerRequest r;
    r.mode = mode;
    r.extensions = std::move(extensions);
    r.title = mode == FilePickerRequest::Mode::Save ? "Save" : "Load";
    r.confirmText = mode == FilePickerRequest::Mode::Save ? "Save" : "Select";
    // at(0) throws if success is ever reported without a path.
    r.onSuccess = [this](const std::vector<std::string>& paths) { answer = paths.at(0); };
    r.onCancel = [this] { cancelled = true; };
    picker.Show(std::move(r));
    engine.Frame(1.0f / 60);
  }
  // Inactive objects are skipped, and so are those under an inactive parent. The result keeps the
  // order of the scene's own list, which is the order Rows compares.
  std::vector<GameObject*> Shown(const char* name) {
    std::vector<GameObject*> out;
    for (const auto& o : scene->objects())
      if (o->name == name && o->activeInHierarchy()) out.push_back(o.get());
    return out;
  }
  // Goes through the event system by position instead of calling a handler: a rect at x 10 of
  // width 40 is pressed at x 30. Down and up share pointer -1 and the same point, and the frame
  // after them lets the dialog catch up.
  void Press(GameObject& o) {
    Rect r = o.GetComponent<RectTransform>()->rect();
    Vector2 p(r.x + r.width / 2, r.y + r.height / 2);
    EventSystem::Get(*scene).PointerDown(-1, p);
    EventSystem::Get(*scene).PointerUp(-1, p);
    engine.Frame(1.0f / 60);
  }
  // Takes the first match; at(0) throws when nothing of that name is shown, instead of pressing a
  // null object.
  void Press(const char* name) { Press(*Shown(name).at(0)); }
  std::vector<std::string> Rows() {
    std::vector<std::string> out;
    for (GameObject* row : Shown("Picker Row")) out.push_back(row->GetComponentInChildren<Text>()->text);
    return out;
  }
  InputField& Name() { return *Shown("Picker Name").at(0)->GetComponent<InputField>(); }
  // Names no field, so the text depends on where the focus is. A newline in it stands for Return.
  void Type(const std::string& text) {
    engine.input().AddInputString(text);
    engine.Frame(1.0f / 60);
  }

  std::string dir;
  Settings settings;
  Engine engine;
  // Not owned, and to be set again after each LoadScene, since Shown and Press look only here.
  Scene* scene = nullptr;
  // Declared after engine and settings, which it is built from, so it is destroyed before them.
  WidgetFilePicker picker{engine, &settings};
  std::optional<std::string> answer;
  bool cancelled = false;
};

TEST_F(WidgetFilePickerTest, ListsFoldersFirstAndAnswersWithTheTypedNameInTheFolder) {
  Ask(FilePickerRequest::Mode::Save);
  ASSERT_TRUE(picker.open());
  EXPECT_EQ(Shown("Picker Title").at(0)->GetComponentInChildren<Text>()->text, "Save");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"art/", "models/", "box.project"}));
  EXPECT_TRUE(Name().isFocused());  // typing goes straight into the name
  Type("tower");
  // Save accepts a name that no file has yet, and adds no extension to it.
  Press("Picker Confirm");
  EXPECT_EQ(answer, dir + "/data/tower");
  EXPECT_FALSE(picker.open());
  EXPECT_FALSE(cancelled);
}

TEST_F(WidgetFilePickerTest, FolderRowsNavigateAndFileRowsFillTheName) {
  Ask(FilePickerRequest::Mode::Load);
  Press(*Shown("Picker Row").at(1));  // models/
  EXPECT_EQ(picker.folder(), dir + "/data/models");
  EXPECT_TRUE(Rows().empty());
  Press("Picker Up");
  EXPECT_EQ(picker.folder(), dir + "/data");
  // Back in data the rows are art/, models/, box.project, so index 2 is the file. Pressing it only
  // fills the name; the answer waits for Confirm.
  Press(*Shown("Picker Row").at(2));
  EXPECT_EQ(Name().text(), "box.project");
  Press("Picker Confirm");
  EXPECT_EQ(answer, dir + "/data/box.project");
}

TEST_F(WidgetFilePickerTest, LoadRefusesMissingFilesAndAFolderNameOpensIt) {
  Ask(FilePickerRequest::Mode::Load);
  Name().SetText("nothing.project");
  Press("Picker Confirm");
  EXPECT_TRUE(picker.open());
  EXPECT_FALSE(answer);
  // An absolute name replaces the current folder instead of being appended to it. Confirming a
  // folder moves there and leaves the request unanswered.
  Name().SetText(dir + "/data/art");  // absolute, a folder
  Press("Picker Confirm");
  EXPECT_EQ(picker.folder(), dir + "/data/art");
  EXPECT_TRUE(picker.open());
  Press("Picker Cancel");
  EXPECT_TRUE(cancelled);
  EXPECT_FALSE(answer);
  EXPECT_FALSE(picker.open());
  // The next request starts where the last one ended, with an empty name.
  Ask(FilePickerRequest::Mode::Save);
  EXPECT_EQ(picker.folder(), dir + "/data/art");
  EXPECT_EQ(Name().text(), "");
}

TEST_F(WidgetFilePickerTest, ReturnConfirmsAndTheBackKeyCancels) {
  Ask(FilePickerRequest::Mode::Save);
  Type("boat");
  engine.input().SetKey(KeyCode::Escape, true);
  engine.Frame(1.0f / 60);
  // Let go before the next request, or Ask's frame would run with Escape still down.
  engine.input().SetKey(KeyCode::Escape, false);
  EXPECT_TRUE(cancelled);
  EXPECT_FALSE(picker.open());
  EXPECT_FALSE(answer);
  // Cleared by hand, so that the last check speaks of the second request alone.
  cancelled = false;
  Ask(FilePickerRequest::Mode::Save);
  // The name and the Return arrive in one frame, and the answer must hold the whole name. It is
  // "boat" and not "boatboat", so the text typed before the cancel is gone.
  Type("boat\n");  // Return, as the front-end reports it
  EXPECT_EQ(answer, dir + "/data/boat");
  EXPECT_FALSE(cancelled);
}

// Folders and the files of the kind asked for; the projects folder is made when the first
// request starts there, and every later request starts where the last left off, whatever
// the kind.
TEST_F(WidgetFilePickerTest, ListsTheKindAskedForFromTheProjectsFolderOnAndRemembersTheFolder) {
  ASSERT_TRUE(FileSystem::WriteTextFileAtomic(dir + "/data/recent.dat", "x"));
  ASSERT_TRUE(FileSystem::WriteTextFileAtomic(dir + "/data/car.VOX", "x"));
  ASSERT_TRUE(FileSystem::WriteTextFileAtomic(dir + "/data/art/tree.vox", "x"));
  fs::create_directories(dir + "/data/screenshots");
  struct Case {
    const char* name;
    std::vector<std::string> extensions;
    std::vector<std::string> rows;
  } cases[] = {
      {"projects", {".project"}, {"art/", "models/", "screenshots/", "box.project"}},
      {"vox, any case, dot optional", {"vox"}, {"art/", "models/", "screenshots/", "car.VOX"}},
      {"any file", {}, {"art/", "models/", "screenshots/", "box.project", "car.VOX", "recent.dat"}},
  };
  // One picker serves all the cases: cancelling keeps the folder, so each case lists data again.
  for (const Case& c : cases) {
    Ask(FilePickerRequest::Mode::Load, c.extensions);
    EXPECT_EQ(Rows(), c.rows) << c.name;
    Press("Picker Cancel");
  }

  Ask(FilePickerRequest::Mode::Load, {".vox"});
  Press(*Shown("Picker Row").at(0));  // art/
  EXPECT_EQ(Rows(), (std::vector<std::string>{"tree.vox"}));
  Press(*Shown("Picker Row").at(0));
  Press("Picker Confirm");
  EXPECT_EQ(answer, dir + "/data/art/tree.vox");
  // Another mode and another extension, yet still in art: the folder is remembered for the picker
  // as a whole.
  Ask(FilePickerRequest::Mode::Save, {".project"});
  EXPECT_EQ(picker.folder(), dir + "/data/art");
  Press("Picker Projects");
  EXPECT_EQ(picker.folder(), dir + "/data");
  Press("Picker Cancel");

  // A fresh picker whose projects folder is not there yet makes it.
  settings.filepath = dir + "/new/projects";
  WidgetFilePicker fresh(engine, &settings);
  FilePickerRequest r;
  fresh.Show(std::move(r));
  EXPECT_EQ(fresh.folder(), dir + "/new/projects");
  EXPECT_TRUE(FileSystem::IsDirectory(dir + "/new/projects"));
  fresh.Cancel();
}

// The screenshot key is a letter of the name while the name is typed.
TEST_F(WidgetFilePickerTest, TypingANameFiresNoShortcut) {
  int captures = 0;
  // Counts the captures and reports success each time, as the count is above 0 once raised.
  engine.services().captureScreen = [&captures](const std::string&) { return ++captures > 0; };
  scene->CreateGameObject("Shots").AddComponent<ScreenShot>();
  Ask(FilePickerRequest::Mode::Save);
  for (char c : std::string("shape")) {
    // Maps a letter to its key by its distance from 'a': 'p' is 15 further on, so it gives the key
    // 15 after A. The name "shape" is chosen for that p.
    const KeyCode key = static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'a'));
    // The key is down in the same frame that brings its character, which is when a shortcut could
    // fire.
    engine.input().SetKey(key, true);
    Type(std::string(1, c));
    engine.input().SetKey(key, false);
  }
  EXPECT_EQ(captures, 0);
  Type("\n");
  EXPECT_EQ(answer, dir + "/data/shape");
  engine.input().SetKey(KeyCode::P, true);  // the dialog gone, P is the shortcut again
  engine.Frame(1.0f / 60);
  EXPECT_EQ(captures, 1);
}

TEST_F(WidgetFilePickerTest, AnotherSceneGetsADialogOfItsOwn) {
  Ask(FilePickerRequest::Mode::Save);
  Press("Picker Cancel");
  // The picker outlives the scene its first dialog was in, so it has to build one in the new
  // scene, and just one.
  scene = &engine.LoadScene(0);
  engine.Frame(1.0f / 60);
  Ask(FilePickerRequest::Mode::Load);
  EXPECT_TRUE(picker.open());
  EXPECT_EQ(Shown(WidgetFilePicker::kDialog).size(), 1u);
  Press(*Shown("Picker Row").at(0));
  EXPECT_EQ(picker.folder(), dir + "/data/art");
}

}  // namespace
}  // namespace vw
