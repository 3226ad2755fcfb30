/*
 * Runs the save, export, open and import commands against a scripted file picker. A command hands
 * the shared explorer a request, the picker holds it, and the test answers later with Choose or
 * Cancel; the answer then travels back through the explorer to the command that asked last. What
 * came of it is read from the files written, the voxels, the palette hook and the confirmation
 * prompt.
 */
#include "ProjectsFixture.h"
#include "ScriptedFilePicker.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "projects/Exporter.h"
#include "projects/FileExplorer.h"
#include "projects/Importer.h"
#include "projects/ProjectCodec.h"
#include "projects/VoxCommands.h"

namespace vw {
namespace {

class FileCommandsTest : public test::ProjectsFixture {
 protected:
  void SetUp() override {
    ProjectsFixture::SetUp();
    picker = std::make_shared<test::ScriptedFilePicker>();
    engine.services().filePicker = picker;
    GameObject& bar = scene->CreateGameObject("File commands");
    explorer = &bar.AddComponent<FileExplorer>();
    exporter = &bar.AddComponent<Exporter>();
    importer = &bar.AddComponent<Importer>();
    // One explorer serves both components, so at most one request is pending and a newer one
    // replaces it, whichever component asks.
    exporter->explorer = importer->explorer = explorer;
    commands->setPalette = [this](const ProjectFile::Palette& p) { palette = p; };
  }
  std::shared_ptr<test::ScriptedFilePicker> picker;
  FileExplorer* explorer = nullptr;
  Exporter* exporter = nullptr;
  Importer* importer = nullptr;
  ProjectFile::Palette palette;
};

// Each request lists the files of its own kind (a palette comes from a project).
TEST_F(FileCommandsTest, RequestsCarryTheModeTitlesAndTheKindOfFile) {
  VoxCommands& vox = scene->CreateGameObject("Vox commands").AddComponent<VoxCommands>();
  vox.explorer = explorer;
  struct Case {
    const char* name;
    std::function<void()> command;
    FilePickerRequest::Mode mode;
    const char *title, *confirm, *extension;
  };
  using Mode = FilePickerRequest::Mode;
  const Case cases[] = {
      {"project", [&] { exporter->SaveProject(); }, Mode::Save, "Save", "Save", ".project"},
      {"stl", [&] { exporter->ExportSTL(); }, Mode::Save, "Save", "Save", ".stl"},
      {"textured", [&] { exporter->ExportObj(); }, Mode::Save, "Save", "Save", ".obj"},
      {"open", [&] { importer->ImportProject(); }, Mode::Load, "Load", "Select", ".project"},
      {"palette", [&] { importer->ImportPalette(); }, Mode::Load, "Load", "Select", ".project"},
      {"vox import", [&] { vox.ImportVox(); }, Mode::Load, "Load", "Select", ".vox"},
      {"vox export", [&] { vox.ExportVox(); }, Mode::Save, "Save", "Save", ".vox"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.command();
    // The checks below dereference the request, so a case without one has to stop here.
    ASSERT_TRUE(picker->request);
    EXPECT_EQ(picker->request->mode, c.mode);
    EXPECT_EQ(picker->request->title, c.title);
    EXPECT_EQ(picker->request->confirmText, c.confirm);
    EXPECT_FALSE(picker->request->folders);
    EXPECT_FALSE(picker->request->multiple);
    EXPECT_TRUE(picker->request->initialFolder.empty());
    EXPECT_EQ(picker->request->extensions, std::vector<std::string>{c.extension});
    EXPECT_TRUE(explorer->pending());
    // Cancelling ends the request, so the next case starts with nothing pending.
    picker->Cancel();
    EXPECT_FALSE(explorer->pending());
  }
  EXPECT_FALSE(prompt->gameObject().activeSelf());  // a cancelled open asks nothing
}

TEST_F(FileCommandsTest, ProjectTypedAsStlIsWrittenAsProject) {
  b().AddVoxel({1, 1, 1}, true);
  exporter->SaveProject();
  picker->Choose(Path("box.stl"));
  EXPECT_TRUE(FileSystem::Exists(Path("box.project")));
  EXPECT_FALSE(FileSystem::Exists(Path("box.stl")));
}

TEST_F(FileCommandsTest, TheAnswerGoesToTheLastCommand) {
  ProjectFile colours;
  colours.palette = {{1}, {0}, {0}};
  ASSERT_TRUE(FileSystem::WriteFileAtomic(Path("c.project"), ProjectCodec::Write(colours, "x")));
  importer->ImportPalette();
  exporter->SaveProject();
  // The picked file exists and holds a palette, so an answer that went to the import would fill
  // palette with one red; going to the save, it replaces the file with a project whose palette is
  // empty.
  picker->Choose(Path("c.project"));
  EXPECT_TRUE(palette.r.empty());  // the palette import was replaced
  ProjectFile written;
  std::string error;
  ASSERT_TRUE(ProjectCommands::ReadProject(Path("c.project"), written, error));
  EXPECT_TRUE(written.palette.r.empty());  // overwritten by the save
}

TEST_F(FileCommandsTest, PaletteImportAsksNoConfirmationAndOpenDoes) {
  ProjectFile colours;
  // The voxel at (3, 3, 3) tells the two commands apart: the palette import must leave it out,
  // while the open must bring it in.
  colours.chunks.push_back({{{3, 3, 3, 1, 1, 1}}, 0, 0, 0, false});
  colours.palette = {{1}, {0}, {0}};
  ASSERT_TRUE(FileSystem::WriteFileAtomic(Path("c.project"), ProjectCodec::Write(colours, "x")));
  importer->ImportPalette();
  picker->Choose(Path("c.project"));
  EXPECT_EQ(palette, colours.palette);
  EXPECT_EQ(b().VoxelCount(), 0);
  EXPECT_FALSE(prompt->gameObject().activeSelf());

  importer->ImportProject();
  picker->Choose(Path("c.project"));
  EXPECT_TRUE(prompt->gameObject().activeSelf());
  // Hiding the prompt with true counts as a yes, and the open runs before Hide returns, so the
  // voxel can be counted at once.
  prompt->Hide(true);
  EXPECT_EQ(b().VoxelCount(), 1);
}

TEST_F(FileCommandsTest, WithoutAPickerTheRequestIsCancelled) {
  engine.services().filePicker = nullptr;
  LogCapture log;
  std::vector<std::optional<std::string>> answers;
  explorer->GetSavePath([&](const std::optional<std::string>& p) { answers.push_back(p); });
  // The callback has run by the time GetSavePath returns, once and with no path, so a caller is
  // not left waiting for an answer.
  EXPECT_EQ(answers, std::vector<std::optional<std::string>>{std::nullopt});
  EXPECT_EQ(log.ErrorCount(), 1);
  EXPECT_FALSE(explorer->pending());
}

// The commands that asked are gone with their scene: a late answer must not reach them.
TEST_F(FileCommandsTest, AnAnswerAfterTheSceneIsGoneReachesNobody) {
  b().AddVoxel({1, 1, 1}, true);
  exporter->SaveProject();
  ASSERT_TRUE(picker->request);
  engine.LoadScene(1);
  // The fixture still owns a share of the picker, so the old request can be answered although the
  // scene that made it has gone.
  picker->Choose(Path("late.project"));
  EXPECT_FALSE(FileSystem::Exists(Path("late.project")));
}

}  // namespace
}  // namespace vw
