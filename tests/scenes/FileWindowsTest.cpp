// The editing scene's windows end to end, headless: presses on the tabs, the File window's
// buttons, the dialog and the recent rows, with a scripted file picker.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "SceneDataFolder.h"
#include "colour/Palette.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Rendering.h"
#include "engine/Services.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/Transform.h"
#include "export/ExportJob.h"
#include "export/ModelExport.h"
#include "export/ModelSnapshot.h"
#include "export/PrintPreviewMesh.h"
#include "projects/PrintReadiness.h"
#include "projects/RecentSlot.h"
#include "projects/ScriptedFilePicker.h"
#include "scenes/BuildSettings.h"
#include "scenes/EditorSession.h"
#include "scenes/FileWindows.h"
#include "shell/SettingsFile.h"
#include "shell/UIPrompt.h"
#include "shell/WindowSelection.h"
#include "support/LoopbackServer.h"
#include "support/RunCommand.h"
#include "undo/Memory.h"
#include "world/MeshBuilder.h"

namespace vw {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class FileWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data = std::filesystem::temp_directory_path() /
           ("vw-filewindows-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(data);
    // The tutorial's card would lie over the windows.
    test::MarkTutorialSeen(data);
    engine.services().persistentDataPath = data.string();
    engine.services().filePicker = picker;
    BuildSettings::RegisterScenes(engine, session);
    scene = &engine.LoadScene(BuildSettings::kEditingScene);
    engine.Frame(kFrame);
  }
  void TearDown() override { std::filesystem::remove_all(data); }
  MeshBuilder& builder() { return *scene->FindObjectOfType<MeshBuilder>(); }
  Memory& memory() { return *scene->FindObjectOfType<Memory>(); }
  // The first object of that name, shown or not.
  GameObject* Named(const char* name) {
    for (const auto& o : scene->objects())
      if (o->name == name) return o.get();
    return nullptr;
  }
  GameObject* Window(const char* name) { return Named(name); }
  // A press and release in the middle of the `nth` shown element of that name.
  void Press(const char* name, int nth = 0) {
    for (const auto& o : scene->objects()) {
      if (o->name != name || !o->activeInHierarchy() || nth-- > 0) continue;
      Rect r = o->GetComponent<RectTransform>()->rect();
      Vector2 p(r.x + r.width / 2, r.y + r.height / 2);
      EventSystem::Get(*scene).PointerDown(-1, p);
      EventSystem::Get(*scene).PointerUp(-1, p);
      engine.Frame(kFrame);
      return;
    }
    ADD_FAILURE() << "no shown element " << name;
  }
  bool DialogShown() { return Named("Confirm Dialog")->activeSelf(); }
  // The save-changes question and its kin.
  bool QuestionShown() { return Named("Choice Dialog")->activeSelf(); }
  std::string Path(const char* name) const { return (data / name).string(); }
  void Edit(Vector3 p, Color c) {
    Memory::Edit edit(builder(), &memory());
    builder().AddVoxel(p, c, true);
  }

  EditorSession session;
  Engine engine;
  std::shared_ptr<test::ScriptedFilePicker> picker = std::make_shared<test::ScriptedFilePicker>();
  Scene* scene = nullptr;
  std::filesystem::path data;
};

TEST_F(FileWindowsTest, TabsShowOneWindowAtATimeStartingWithTheModel) {
  for (const char* w : {"File", "Recent", "Print", "Settings"}) EXPECT_FALSE(Window(w)->activeSelf()) << w;
  Press(FileWindows::kFileTab);
  EXPECT_TRUE(Window("File")->activeSelf());
  Press(FileWindows::kSettingsTab);
  EXPECT_FALSE(Window("File")->activeSelf());
  EXPECT_TRUE(Window("Settings")->activeSelf());
  Press(FileWindows::kModelTab);
  EXPECT_FALSE(Window("Settings")->activeSelf());
}

// Save, New, then the recent row: the model comes back, and neither the new nor the reopened
// model can be undone into the one before. Only unsaved work makes them ask first.
TEST_F(FileWindowsTest, SaveNewAndReopenFromTheRecentList) {
  Edit({0, 0, 0}, Color(1, 0, 0, 1));
  Edit({0, 1, 0}, Color(0, 0, 1, 1));
  Press(FileWindows::kFileTab);
  Press("Save");
  ASSERT_TRUE(picker->request);
  EXPECT_EQ(picker->request->title, "Save");
  picker->Choose(Path("tower.stl"));
  EXPECT_TRUE(FileSystem::Exists(Path("tower.project")));
  EXPECT_FALSE(Window("File")->activeSelf());  // back to the model

  Edit({0, 2, 0}, Color(0, 1, 0, 1));
  Press(FileWindows::kFileTab);
  Press("New");
  ASSERT_TRUE(QuestionShown());
  Press("Answer: Don't save");
  EXPECT_FALSE(QuestionShown());
  EXPECT_FALSE(DialogShown());
  EXPECT_EQ(builder().VoxelCount(), 0);
  memory().Undo();
  EXPECT_EQ(builder().VoxelCount(), 0);

  Press(FileWindows::kRecentTab);
  EXPECT_FALSE(Named("No Recent Projects")->activeSelf());
  RecentSlot* first = scene->Find("Recent Slot")->GetComponent<RecentSlot>();
  EXPECT_EQ(first->name->text, "tower.project");
  EXPECT_EQ(first->voxels->text, "Voxels: 2");
  Edit({5, 0, 0}, Color(0, 1, 0, 1));
  Press("Recent Slot");
  Press("Answer: Cancel");
  EXPECT_EQ(builder().VoxelCount(), 1);
  Press("Recent Slot");
  Press("Answer: Don't save");
  EXPECT_EQ(builder().VoxelCount(), 2);
  EXPECT_EQ(builder().GetVoxel({0, 1, 0})->color, Color(0, 0, 1, 1));
  EXPECT_FALSE(Window("Recent")->activeSelf());
  EXPECT_FALSE(memory().CanUndo());
}

// Each File button, found by its name, runs the command of that name: every one leaves a mark
// that no other button leaves.
TEST_F(FileWindowsTest, EachFileButtonRunsTheCommandItIsNamedFor) {
  Edit({0, 0, 0}, Color(1, 0, 0, 1));
  const char* kinds[] = {".project", ".stl", ".obj", ".glb", ".3mf", ".vox"};
  struct Writer {
    const char* button;
    const char* file;
    const char* kind;
  };
  for (const Writer& w : {Writer{"Save", "w0", ".project"}, Writer{"Export STL", "w1", ".stl"},
                          Writer{"Export OBJ", "w2", ".obj"}, Writer{"Export .vox", "w3", ".vox"},
                          Writer{"Save as", "w4", ".project"}, Writer{"Export glTF", "w5", ".glb"},
                          Writer{"Export 3MF", "w6", ".3mf"}}) {
    SCOPED_TRACE(w.button);
    const std::string stem = Path(w.file);
    Press(FileWindows::kFileTab);
    Press(w.button);
    ASSERT_TRUE(picker->request);
    EXPECT_EQ(picker->request->title, "Save");
    picker->Choose(stem);
    scene->FindObjectOfType<ExportJob>(true)->Finish();  // the exports run on a worker
    for (const char* kind : kinds) EXPECT_EQ(FileSystem::Exists(stem + kind), kind == w.kind) << kind;
  }

  // The readers, each given the file of its own kind; the model has changed since it was
  // written, and the palette's fourth slot too.
  Palette* palette = scene->FindObjectOfType<Palette>(true);
  const Color saved = palette->Swatch(3)->color;
  palette->Swatch(3)->color = Color(0, 0, 0, 1);
  Edit({4, 0, 0}, Color(0, 1, 0, 1));
  auto read = [&](const char* button, const char* file) {
    SCOPED_TRACE(button);
    Press(FileWindows::kFileTab);
    Press(button);
    ASSERT_TRUE(picker->request);
    EXPECT_EQ(picker->request->title, "Load");
    picker->Choose(Path(file));
    if (QuestionShown()) Press("Answer: Don't save");
  };
  read("Import palette", "w0.project");
  EXPECT_EQ(palette->Swatch(3)->color, saved);
  EXPECT_EQ(builder().VoxelCount(), 2);
  read("Open", "w0.project");
  EXPECT_EQ(builder().VoxelCount(), 1);
  Edit({4, 0, 0}, Color(0, 1, 0, 1));
  read("Import .vox", "w3.vox");
  EXPECT_EQ(builder().VoxelCount(), 1);
  EXPECT_FALSE(builder().HasVoxel({4, 0, 0}));

  // Nothing unsaved since the import: no question.
  Press(FileWindows::kFileTab);
  Press("New");
  EXPECT_FALSE(picker->request);
  EXPECT_FALSE(QuestionShown());
  EXPECT_EQ(builder().VoxelCount(), 0);
}

TEST_F(FileWindowsTest, VoxExportAndImportWithConfirmationAndAFreshHistory) {
  Edit({0, 0, 0}, Color(1, 0, 0, 1));
  Edit({1, 0, 0}, Color(1, 0, 0, 1));
  Edit({3, 0, 0}, Color(0, 1, 0, 1));
  Palette* palette = scene->FindObjectOfType<Palette>(true);
  const Color first = palette->Swatch(0)->color;
  Press(FileWindows::kFileTab);
  Press("Export .vox");
  picker->Choose(Path("pair.project"));
  ASSERT_TRUE(FileSystem::Exists(Path("pair.vox")));
  Press("Import .vox");
  EXPECT_EQ(picker->request->title, "Load");
  picker->Choose(Path("pair.vox"));
  EXPECT_TRUE(QuestionShown());
  Press("Answer: Cancel");
  EXPECT_TRUE(memory().CanUndo());
  Press("Import .vox");
  picker->Choose(Path("pair.vox"));
  palette->Swatch(0)->color = Color(0, 0, 0, 1);
  Press("Answer: Don't save");
  EXPECT_EQ(builder().VoxelCount(), 3);
  EXPECT_EQ(builder().GetVoxel({3, 0, 0})->color, Color(0, 1, 0, 1));
  EXPECT_FALSE(memory().CanUndo());
  const Messages& messages = engine.services().messages;
  EXPECT_EQ(messages.LatestText(), "Imported " + Path("pair.vox") + ": 3 voxels");
  // The slots take the model's colours, most used first; then the file's palette, which the
  // export began with the slots, as the format keeps them, in 8 bits a channel.
  EXPECT_EQ(palette->Swatch(0)->color, Color(1, 0, 0, 1));
  EXPECT_EQ(palette->Swatch(1)->color, Color(0, 1, 0, 1));
  const Color back = palette->Swatch(2)->color;
  EXPECT_NEAR(back.r, first.r, 1.0f / 255);
  EXPECT_NEAR(back.g, first.g, 1.0f / 255);
  EXPECT_NEAR(back.b, first.b, 1.0f / 255);

  // What a file loses is a warning in the strip; the import goes ahead.
  const std::string lossy = std::string(VW_FIXTURES_DIR) + "/vox/lossy.vox";
  Press(FileWindows::kFileTab);
  Press("Import .vox");
  picker->Choose(lossy);
  EXPECT_FALSE(QuestionShown());  // nothing unsaved since the last import
  EXPECT_EQ(builder().VoxelCount(), 1);
  std::vector<std::string> warnings;
  for (const Message& m : messages.entries())
    if (m.kind == MessageKind::Warning) warnings.push_back(m.text);
  EXPECT_EQ(warnings,
            (std::vector<std::string>{
                "Import .vox: " + lossy + ": left out 2 voxels outside their model's size",
                "Import .vox: " + lossy +
                    ": left out 1 voxel of colour index 0, which the format keeps for empty cells",
                "Import .vox: " + lossy + ": left out 1 voxel where an earlier voxel of the file lay"}));
}

TEST_F(FileWindowsTest, ExportsAndPaletteImportGoThroughThePicker) {
  Edit({0, 0, 0}, Color(1, 0, 0, 1));
  Press(FileWindows::kFileTab);
  Press("Export STL");
  picker->Choose(Path("cube.project"));
  ExportJob& job = *scene->FindObjectOfType<ExportJob>(true);
  job.Finish();  // the exports run on a worker
  EXPECT_EQ(std::filesystem::file_size(Path("cube.stl")), 84u + 50u * 12u);
  EXPECT_EQ(engine.services().messages.LatestText(), "Exported " + Path("cube.stl"));
  Press("Export OBJ");
  picker->Choose(Path("cube"));
  job.Finish();
  for (const char* f : {"cube.obj", "cube.mtl", "cube.png"}) EXPECT_TRUE(FileSystem::Exists(Path(f))) << f;
  Press("Save");
  picker->Choose(Path("colours"));
  Palette* palette = scene->FindObjectOfType<Palette>(true);
  const Color saved = palette->Swatch(3)->color;
  palette->Swatch(3)->color = Color(0, 0, 0, 1);
  Press(FileWindows::kFileTab);
  Press("Import palette");
  picker->Choose(Path("colours.project"));
  EXPECT_FALSE(DialogShown());
  EXPECT_EQ(palette->Swatch(3)->color, saved);
  Press("Open");
  picker->Cancel();
  EXPECT_FALSE(DialogShown());
}

TEST_F(FileWindowsTest, PrintWindowShowsTheTurningModel) {
  Edit({0, 0, 0}, Color(1, 0, 0, 1));
  Edit({1, 0, 0}, Color(1, 0, 0, 1));
  Press(FileWindows::kPrintTab);
  engine.Frame(kFrame);
  MeshFilter* preview = scene->FindObjectOfType<PrintPreviewMesh>()->holder;
  ASSERT_TRUE(preview && preview->mesh);
  EXPECT_EQ(preview->mesh->vertices.size(), 10u * 4u);
  Transform& pivot = *preview->transform().parent();
  const float before = pivot.rotation().EulerAngles().y;
  for (int i = 0; i < 6; ++i) engine.Frame(kFrame);
  // spinSpeed degrees per second over six frames of 1/60 s
  EXPECT_NEAR(mathf::DeltaAngle(before, pivot.rotation().EulerAngles().y), 0.1f * 30, 0.01f);
  Camera* camera = Named("PreviewCamera")->GetComponent<Camera>();
  EXPECT_TRUE(camera->enabled());
  Press(FileWindows::kModelTab);
  EXPECT_FALSE(camera->enabled());  // nothing to draw for while the window is closed
  Press(FileWindows::kPrintTab);
  EXPECT_TRUE(camera->enabled());
}

// Two voxels touching along an edge: the Print window's check marks the contact and the
// loose voxel; Join contacts fills the lower bridge as one undo step, and PrusaSlicer then
// reads the model's STL as one manifold part. Export 3MF writes through the export job.
TEST_F(FileWindowsTest, PrintWindowChecksAndJoinsContacts) {
  Edit({0, 0, 0}, Color(1, 0, 0, 1));
  Edit({1, 1, 0}, Color(0, 0, 1, 1));
  Press(FileWindows::kPrintTab);
  PrintReadiness& check = *scene->FindObjectOfType<PrintReadiness>();
  Text* summary = check.summary;
  EXPECT_EQ(summary->text, "2 voxels, 2 x 1 x 2 mm\n2 parts (1 loose), 1 contact to join\nNot manifold");
  ASSERT_TRUE(check.contacts->mesh && check.loose->mesh);
  EXPECT_EQ(check.contacts->mesh->vertices.size(), 24u);  // one block at the edge
  EXPECT_EQ(check.contacts->mesh->GetBounds().center, Vector3(0.5f, 0.5f, 0));
  EXPECT_EQ(check.loose->mesh->GetBounds().center, Vector3(1, 1, 0));  // over the upper voxel
  // Marks on the preview object, so that they turn with the model.
  EXPECT_EQ(check.contacts->transform().parent(), &scene->FindObjectOfType<PrintPreviewMesh>()->transform());

  const int steps = static_cast<int>(memory().steps.size());
  Press("Join Contacts");
  EXPECT_EQ(builder().VoxelCount(), 3);
  ASSERT_TRUE(builder().HasVoxel({1, 0, 0}));
  EXPECT_EQ(builder().GetVoxel({1, 0, 0})->color, Color(1, 0, 0, 1));  // the lower voxel's
  EXPECT_EQ(summary->text, "3 voxels, 2 x 1 x 2 mm\n1 part\nReady to print");
  EXPECT_TRUE(check.contacts->mesh->vertices.empty());
  EXPECT_EQ(engine.services().messages.LatestText(), "Joined the contacts with 1 voxel");
  EXPECT_EQ(static_cast<int>(memory().steps.size()), steps + 1);

  const std::string stl = Path("joined.stl");
  ASSERT_TRUE(ModelExport::Write(ModelSnapshot::Of(builder()), ExportFormat::kStl, stl, {}));
  CommandResult r = RunCommand("prusa-slicer --info '" + stl + "'");
  EXPECT_NE(r.output.find("number_of_parts =  1"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("manifold = yes"), std::string::npos) << r.output;

  memory().Undo();
  EXPECT_EQ(builder().VoxelCount(), 2);
  Press("Join Contacts");
  Press("Print Export 3MF");
  ASSERT_TRUE(picker->request);
  picker->Choose(Path("print"));
  scene->FindObjectOfType<ExportJob>(true)->Finish();
  EXPECT_TRUE(FileSystem::Exists(Path("print.3mf")));
  Press("Join Contacts");
  EXPECT_EQ(engine.services().messages.LatestText(),
            "Nothing to join: no voxels touch only along an edge or at a corner");
}

// The print button's press starts the upload; while it is on its way the button does
// nothing and Cancel beside it ends it.
TEST_F(FileWindowsTest, PrintWindowCancelsAnUploadOnItsWay) {
  RawServer silent("");
  ASSERT_TRUE(silent.ok());
  ::unsetenv("VOXELWRIGHT_PRINT_ENDPOINT");
  ::unsetenv("VOXELWRIGHT_PRINT_KEY");
  ASSERT_TRUE(FileSystem::WriteTextFileAtomic(
      Path("print-service.json"), R"({"endpoint": ")" + silent.Endpoint() + R"(", "privateKey": "k"})"));
  Press(FileWindows::kPrintTab);
  EXPECT_FALSE(Named("Cancel Upload")->activeSelf());
  Press("Order Button");
  ASSERT_TRUE(Named("Cancel Upload")->activeSelf());
  EXPECT_FALSE(Named("Order Button")->GetComponent<Button>()->interactable);
  Press("Cancel Upload");
  EXPECT_FALSE(Named("Cancel Upload")->activeSelf());
  EXPECT_TRUE(Named("Order Button")->GetComponent<Button>()->interactable);
  EXPECT_EQ(engine.services().messages.LatestText(), "Print upload cancelled");
}

TEST_F(FileWindowsTest, SettingsSliderLabelsSaveAndClose) {
  Press(FileWindows::kSettingsTab);
  Slider* volume = scene->Find("Volume")->transform().children()[1]->gameObject().GetComponent<Slider>();
  ASSERT_TRUE(volume);
  Text* label = volume->transform().children()[0]->gameObject().GetComponentInChildren<Text>();
  EXPECT_EQ(label->text, "80");
  volume->SetValue(55);
  EXPECT_EQ(label->text, "55");
  Press("Close Settings");
  EXPECT_EQ(session.settings.volume, 80);
  EXPECT_FALSE(Window("Settings")->activeSelf());
  Press(FileWindows::kSettingsTab);
  EXPECT_EQ(label->text, "80");
  volume->SetValue(55);
  Press("Save Settings");
  EXPECT_EQ(session.settings.volume, 55);
  EXPECT_TRUE(FileSystem::Exists(Path(".settings")));
  EXPECT_FALSE(Window("Settings")->activeSelf());
}

}  // namespace
}  // namespace vw
