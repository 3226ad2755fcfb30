// Nothing lost: the questions before unsaved work would go, Save and Save as, the model kept
// across a visit to the unit editor, the recovery file and its offer, headless in the scenes
// the window runs.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "EditorRun.h"
#include "camera/OrbitCamera.h"
#include "colour/Palette.h"
#include "engine/Camera.h"
#include "engine/FileSystem.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Transform.h"
#include "projects/ProjectCodec.h"
#include "projects/ProjectCommands.h"
#include "projects/ProjectDocument.h"
#include "projects/Recovery.h"
#include "projects/VoxCommands.h"
#include "scenes/EditingScene.h"
#include "scenes/FileWindows.h"
#include "scenes/UnitEditorScene.h"
#include "shell/ChoicePrompt.h"
#include "tools/EditingWorld.h"

namespace vw {
namespace {

using test::ModelState;

class UnsavedWork : public test::EditorRun {
 protected:
  ProjectDocument& document() { return *scene->FindObjectOfType<ProjectDocument>(true); }
  ProjectCommands& commands() { return *scene->FindObjectOfType<ProjectCommands>(true); }
  ChoicePrompt& question() { return *scene->FindObjectOfType<ChoicePrompt>(true); }
  bool Asked() { return question().open(); }
  std::string Asking() { return Asked() ? question().title->text : std::string(); }
  // The voxels of a project file, in file order.
  std::vector<ProjectFile::Voxel> FileVoxels(const std::string& name) {
    ProjectFile file;
    std::string error;
    EXPECT_TRUE(ProjectCommands::ReadProject(Path(name), file, error)) << error;
    std::vector<ProjectFile::Voxel> out;
    for (const auto& c : file.chunks) out.insert(out.end(), c.voxels.begin(), c.voxels.end());
    return out;
  }
  void Key(KeyCode key, bool control, bool shift = false) {
    Input& in = engine->input();
    if (control) in.SetKey(KeyCode::LeftControl, true);
    if (shift) in.SetKey(KeyCode::LeftShift, true);
    in.SetKey(key, true);
    Frame();
    for (KeyCode k : {key, KeyCode::LeftShift, KeyCode::LeftControl}) in.SetKey(k, false);
    Frame();
  }
};

// Every way of replacing or dropping the model asks when, and only when, there is unsaved
// work; Cancel leaves everything as it was, Don't save goes ahead.
TEST_F(UnsavedWork, EveryActionThatDropsTheModelAsksFirst) {
  // Another project to open, as .project, .vox and a recent entry.
  Edit({9, 0, 0}, Color(0, 1, 0, 1));
  ASSERT_TRUE(commands().SaveProject(Path("other")));
  ASSERT_TRUE(scene->FindObjectOfType<VoxCommands>(true)->SaveVox(Path("other.vox")));
  struct Action {
    const char* name;
    std::function<void()> start;
    std::function<bool()> wentAhead;
  };
  auto choose = [this](const char* file) {
    ASSERT_TRUE(picker->request);
    picker->Choose(Path(file));
  };
  // The other model in place, and nothing unsaved.
  auto other = [this] {
    return builder().VoxelCount() == 1 && builder().HasVoxel({9, 0, 0}) && !document().Unsaved();
  };
  const Action actions[] = {
      {"New", [this] { Press(FileWindows::kFileTab), Press("New"); },
       [this] { return builder().VoxelCount() == 0 && !document().Unsaved(); }},
      {"Open", [&] { Press(FileWindows::kFileTab), Press("Open"), choose("other.project"); }, other},
      {"Recent", [this] { Press(FileWindows::kRecentTab), Press("Recent Slot"); }, other},
      {"Import .vox", [&] { Press(FileWindows::kFileTab), Press("Import .vox"), choose("other.vox"); },
       other},
      {"Close the window",
       [this] {
         services().closeRequested = true;
         Frame();
       },
       [this] { return services().quit; }},
  };
  for (const Action& a : actions) {
    SCOPED_TRACE(a.name);
    Press(FileWindows::kFileTab);
    Press("New");
    ASSERT_FALSE(Asked()) << "the other project was saved or opened: nothing to lose";
    Edit({0, 0, 0}, Color(1, 0, 0, 1));
    Edit({0, 1, 0}, Color(1, 0, 0, 1));
    a.start();
    EXPECT_EQ(Asking(), "Save changes to Untitled?");
    Press("Answer: Cancel");
    EXPECT_FALSE(Asked());
    EXPECT_EQ(builder().VoxelCount(), 2);
    EXPECT_FALSE(services().quit);
    EXPECT_TRUE(memory().CanUndo());

    // Undone back to the saved state: nothing to lose, no question.
    memory().Undo();
    memory().Undo();
    EXPECT_FALSE(document().Unsaved());
    memory().Redo();
    a.start();
    ASSERT_TRUE(Asked());
    Press("Answer: Don't save");
    EXPECT_TRUE(a.wentAhead());
    services().quit = false;
  }
}

// Save as the answer: the untitled model asks for a file, is written, and then the action
// goes ahead; a cancelled picker stops both.
TEST_F(UnsavedWork, SavingFirstWritesTheModelThenGoesAhead) {
  Edit({0, 0, 0}, Color(1, 0, 0, 1));
  Press(FileWindows::kFileTab);
  Press("New");
  Press("Answer: Save");
  ASSERT_TRUE(picker->request);
  picker->Cancel();
  EXPECT_EQ(builder().VoxelCount(), 1);
  EXPECT_TRUE(document().Unsaved());

  Press(FileWindows::kFileTab);
  Press("New");
  Press("Answer: Save");
  picker->Choose(Path("first"));
  EXPECT_EQ(FileVoxels("first.project").size(), 1u);
  EXPECT_EQ(builder().VoxelCount(), 0);
  EXPECT_EQ(services().messages.LatestText(), "Saved first.project");
}

// After an open, Save (and Ctrl+S) write to that file without asking; Save as (and
// Ctrl+Shift+S) ask, and ask again before replacing another project. The title follows.
TEST_F(UnsavedWork, SaveWritesTheOpenedFileAndSaveAsAsks) {
  Edit({0, 0, 0}, Color(1, 0, 0, 1));
  ASSERT_TRUE(commands().SaveProject(Path("tower")));
  Press(FileWindows::kFileTab);
  Press("New");
  Press(FileWindows::kFileTab);
  Press("Open");
  picker->Choose(Path("tower.project"));
  ASSERT_EQ(builder().VoxelCount(), 1);
  Frame();
  EXPECT_EQ(services().windowTitle, "tower \u2014 Voxelwright");

  Edit({0, 1, 0}, Color(1, 0, 0, 1));
  Frame();
  EXPECT_EQ(services().windowTitle, "tower* \u2014 Voxelwright");
  const int shown = picker->shown;
  Press(FileWindows::kFileTab);
  Press("Save");
  EXPECT_EQ(picker->shown, shown);
  EXPECT_EQ(FileVoxels("tower.project").size(), 2u);
  EXPECT_EQ(services().windowTitle, "tower \u2014 Voxelwright");
  Edit({0, 2, 0}, Color(1, 0, 0, 1));
  Key(KeyCode::S, true);
  EXPECT_EQ(picker->shown, shown);
  EXPECT_EQ(FileVoxels("tower.project").size(), 3u);
  // While a text field has the keyboard, Ctrl+S is typing.
  const int field = 0;
  engine->input().TakeKeyboard(&field);
  Edit({0, 5, 0}, Color(1, 0, 0, 1));
  Key(KeyCode::S, true);
  EXPECT_EQ(FileVoxels("tower.project").size(), 3u);
  engine->input().ReleaseKeyboard(&field);
  memory().Undo();

  // Save as: a new name writes there and becomes the project's file.
  Key(KeyCode::S, true, true);
  ASSERT_TRUE(picker->request);
  picker->Choose(Path("copy.stl"));
  Frame();
  EXPECT_EQ(FileVoxels("copy.project").size(), 3u);
  EXPECT_EQ(services().windowTitle, "copy \u2014 Voxelwright");

  // Another project of that name: asked; Cancel keeps it, Replace writes it.
  Edit({0, 3, 0}, Color(1, 0, 0, 1));
  for (const char* answer : {"Answer: Cancel", "Answer: Replace"}) {
    Press(FileWindows::kFileTab);
    Press("Save as");
    picker->Choose(Path("tower"));
    EXPECT_EQ(Asking(), "Replace tower.project?");
    Press(answer);
  }
  EXPECT_EQ(FileVoxels("tower.project").size(), 4u);
  EXPECT_EQ(FileVoxels("copy.project").size(), 3u);
  EXPECT_FALSE(document().Unsaved());
}

// To the unit editor and back: the same voxels (exact colours, flags and meshes), palette,
// camera, project and undo history, and still unsaved.
TEST_F(UnsavedWork, TheModelSurvivesAVisitToTheUnitEditor) {
  Edit({0, 0, 0}, Color(1, 0, 0, 1));
  {
    Memory::Edit edit(builder(), &memory());
    builder().AddVoxel({1, 0, 0}, true);  // the default colour, alpha below 1
  }
  ASSERT_TRUE(commands().SaveProject(Path("tower")));
  Edit({0, 1, 0}, Color(0, 0, 1, 1));
  Edit({5, 5, 20}, Color(0, 1, 1, 1));  // another chunk
  Palette& palette = *scene->FindObjectOfType<Palette>(true);
  palette.Swatch(2)->color = Color(0.25f, 0.5f, 0.75f, 1);
  OrbitCamera& orbit = *scene->FindObjectOfType<OrbitCamera>();
  orbit.Orbit({40, -25});
  orbit.Pan({30, 10});
  orbit.Settle();  // where the moves go, which the visit keeps
  Frame();
  const ModelState before = ModelState::Of(builder());
  const Vector3 position = scene->mainCamera()->transform().position();
  const Quaternion rotation = scene->mainCamera()->transform().rotation();
  const Vector3 pivot = orbit.pivot;
  ASSERT_TRUE(document().Unsaved());

  const std::string recovery = scene->FindObjectOfType<Recovery>(true)->FilePath();
  Press(EditingScene::kUnitEditorButton);
  ASSERT_TRUE(Enter(BuildSettings::kUnitEditorScene));
  EXPECT_EQ(services().windowTitle, "Unit editor \u2014 Voxelwright");
  EXPECT_TRUE(FileSystem::Exists(recovery)) << "the unit editor keeps no recovery of its own";
  Press(UnitEditorScene::kBackButton);
  ASSERT_TRUE(Enter(BuildSettings::kEditingScene));
  EXPECT_FALSE(Asked()) << "its own work, not work to restore";

  EXPECT_EQ(ModelState::Of(builder()), before);
  EXPECT_EQ(scene->FindObjectOfType<Palette>(true)->Swatch(2)->color, Color(0.25f, 0.5f, 0.75f, 1));
  EXPECT_TRUE(Vector3::ApproxEqual(scene->mainCamera()->transform().position(), position));
  const Quaternion now = scene->mainCamera()->transform().rotation();
  EXPECT_NEAR(std::fabs(now.x * rotation.x + now.y * rotation.y + now.z * rotation.z + now.w * rotation.w), 1,
              1e-5f);
  EXPECT_TRUE(Vector3::ApproxEqual(scene->FindObjectOfType<OrbitCamera>()->pivot, pivot));
  EXPECT_EQ(services().windowTitle, "tower* \u2014 Voxelwright");
  // Two undos reach the saved model; the redo comes back too.
  memory().Undo();
  memory().Undo();
  EXPECT_FALSE(document().Unsaved());
  EXPECT_EQ(builder().VoxelCount(), 2);
  memory().Redo();
  EXPECT_TRUE(builder().HasVoxel({0, 1, 0}));
}

// Closing the window in the unit editor while the voxel model is unsaved asks in the voxel
// editor, where the model is; with nothing unsaved it closes at once.
TEST_F(UnsavedWork, ClosingInTheUnitEditorAsksAboutTheVoxelModel) {
  Edit({0, 0, 0}, Color(1, 0, 0, 1));
  Press(EditingScene::kUnitEditorButton);
  ASSERT_TRUE(Enter(BuildSettings::kUnitEditorScene));
  services().closeRequested = true;
  ASSERT_TRUE(Enter(BuildSettings::kEditingScene));
  EXPECT_EQ(Asking(), "Save changes to Untitled?");
  EXPECT_FALSE(services().closeRequested);
  Press("Answer: Cancel");
  EXPECT_FALSE(services().quit);
  EXPECT_EQ(builder().VoxelCount(), 1);

  memory().Undo();
  Press(EditingScene::kUnitEditorButton);
  ASSERT_TRUE(Enter(BuildSettings::kUnitEditorScene));
  services().closeRequested = true;
  Frame();
  EXPECT_TRUE(services().closeRequested) << "left standing: the window closes";
  EXPECT_EQ(engine->activeScene()->buildIndex(), BuildSettings::kUnitEditorScene);
}

// Unsaved work goes to the recovery file after the autosave interval of frame time; a run
// that ends without a clean exit offers it at the next start, which restores it exactly.
TEST_F(UnsavedWork, UnsavedWorkIsKeptByFrameTimeAndRestoredExactly) {
  session->settings.autosave = 2;
  Edit({0, 0, 0}, Color(1, 0, 0, 1));
  ASSERT_TRUE(commands().SaveProject(Path("tower")));
  {
    Memory::Edit edit(builder(), &memory());
    builder().AddVoxel({1, 0, 0}, true);  // the default colour, alpha below 1, which a project drops
  }
  Edit({3, 4, 30}, Color(0.2f, 0.4f, 0.6f, 1));
  scene->FindObjectOfType<Palette>(true)->Swatch(1)->color = Color(0.1f, 0.2f, 0.3f, 1);
  const std::string recovery = scene->FindObjectOfType<Recovery>(true)->FilePath();
  Frames(100);
  EXPECT_FALSE(FileSystem::Exists(recovery)) << "not before two seconds of unsaved work";
  Frames(30);
  ASSERT_TRUE(FileSystem::Exists(recovery));
  const ModelState kept = ModelState::Of(builder());

  Restart();  // no clean exit: as after a crash
  ASSERT_TRUE(Asking().starts_with("Restore unsaved work from ")) << Asking();
  EXPECT_NE(question().message->text.find("tower.project"), std::string::npos);
  Press("Answer: Restore");
  EXPECT_EQ(ModelState::Of(builder()), kept);
  EXPECT_EQ(scene->FindObjectOfType<Palette>(true)->Swatch(1)->color, Color(0.1f, 0.2f, 0.3f, 1));
  EXPECT_TRUE(document().Unsaved());
  EXPECT_EQ(services().windowTitle, "tower* \u2014 Voxelwright");
  EXPECT_FALSE(memory().CanUndo());

  // Saved: nothing is unsaved, the recovery goes, and the next start offers nothing.
  Press(FileWindows::kFileTab);
  Press("Save");
  EXPECT_EQ(FileVoxels("tower.project").size(), 3u);
  EXPECT_FALSE(FileSystem::Exists(recovery));
  Restart();
  EXPECT_FALSE(Asked());
}

// The recovery file goes once nothing it holds is unsaved any more, and is never offered
// when its project is newer; one that cannot be read is reported and left for a person.
TEST_F(UnsavedWork, TheRecoveryGoesWhenItHoldsNothingUnsaved) {
  struct Case {
    const char* name;
    std::function<void(const std::string& recovery)> after;  // the work was kept
    bool offered, kept;
  };
  const Case cases[] = {
      {"discarded at the next start", [this](const std::string&) { Restart(); }, true, false},
      {"closed with Don't save",
       [this](const std::string&) {
         services().closeRequested = true;
         Frame();
         Press("Answer: Don't save");
         EXPECT_TRUE(services().quit);
         Restart();
       },
       false, false},
      {"older than its project",
       [this](const std::string& recovery) {
         std::filesystem::copy_file(recovery, recovery + ".old");
         ASSERT_TRUE(commands().SaveProject(Path("tower")));
         std::filesystem::rename(recovery + ".old", recovery);
         std::filesystem::last_write_time(
             recovery, std::filesystem::last_write_time(Path("tower.project")) - std::chrono::seconds(10));
         Restart();
       },
       false, false},
      {"unreadable",
       [this](const std::string& recovery) {
         ASSERT_TRUE(FileSystem::WriteTextFileAtomic(recovery, "voxelwright recovery 1\nx\n\x05"));
         Restart();
         EXPECT_NE(services().messages.LatestText().find("cannot be read"), std::string::npos);
       },
       false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    std::filesystem::remove(Path("tower.project"));
    const std::string recovery = scene->FindObjectOfType<Recovery>(true)->FilePath();
    ASSERT_TRUE(commands().SaveProject(Path("tower")));
    Edit({0, 0, 0}, Color(1, 0, 0, 1));
    services().enteringBackground = true;  // kept at once, whatever the interval
    Frame();
    services().enteringBackground = false;  // for one frame, as the front-end has it
    ASSERT_TRUE(FileSystem::Exists(recovery));
    c.after(recovery);
    EXPECT_EQ(Asked(), c.offered);
    if (c.offered) Press("Answer: Discard");
    EXPECT_FALSE(Asked());
    EXPECT_EQ(FileSystem::Exists(recovery), c.kept);
    EXPECT_EQ(builder().VoxelCount(), 0);
    std::filesystem::remove(recovery);
  }
}

}  // namespace
}  // namespace vw
