// Nothing lost, every outcome shown, in the real window: a failed open says why in the
// message strip, the voxel model survives the unit editor, closing with unsaved work asks
// (and Cancel keeps the window), Save after Open writes that file, and work of an editor that
// was killed comes back exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "WindowHarness.h"
#include "engine/FileSystem.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/Text.h"
#include "frontend/WidgetFilePicker.h"
#include "nrbf/NrbfFormat.h"
#include "projects/ProjectCodec.h"
#include "projects/ProjectCommands.h"
#include "projects/Recovery.h"
#include "scenes/BuildSettings.h"
#include "scenes/EditingScene.h"
#include "scenes/FileWindows.h"
#include "scenes/Theme.h"
#include "scenes/UnitEditorScene.h"
#include "shell/ChoicePrompt.h"
#include "shell/MessageStrip.h"
#include "shell/SettingsFile.h"
#include "world/MeshBuilder.h"

namespace vw {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

class UnsavedWorkWindowTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    files = dir + "/files";
    std::filesystem::create_directories(files);
  }
  // A project file of voxels at `cells`, in one colour.
  void WriteProject(const std::string& path, const std::vector<Vector3>& cells) {
    ProjectFile p;
    p.chunks.emplace_back();
    for (Vector3 c : cells) p.chunks[0].voxels.push_back({c.x, c.y, c.z, 0.9f, 0.4f, 0.1f});
    ASSERT_TRUE(FileSystem::WriteFileAtomic(path, ProjectCodec::Write(p, nrbf::kDefaultLibraryName)));
  }
  static std::vector<ProjectFile::Voxel> FileVoxels(const std::string& path) {
    ProjectFile file;
    std::string error;
    EXPECT_TRUE(ProjectCommands::ReadProject(path, file, error)) << path << ": " << error;
    std::vector<ProjectFile::Voxel> out;
    for (const auto& c : file.chunks) out.insert(out.end(), c.voxels.begin(), c.voxels.end());
    return out;
  }
  static std::vector<ProjectFile::Voxel> ModelVoxels(HeadlessEditor& editor) {
    std::vector<ProjectFile::Voxel> out;
    for (const NativeVoxel& v : editor.builder().GetNativeVoxels())
      out.push_back({v.position.x, v.position.y, v.position.z, v.color.r, v.color.g, v.color.b});
    return out;
  }
  static void Open(Session& session, HeadlessEditor& editor, const std::string& path) {
    session.Click(editor.ElementCentre(FileWindows::kFileTab));
    session.Click(editor.ElementCentre("Open"));
    session.Type(path);
    session.Click(editor.ElementCentre("Picker Confirm"));
  }
  static ChoicePrompt& Question(HeadlessEditor& editor) {
    return *editor.scene().FindObjectOfType<ChoicePrompt>(true);
  }
  // The share of samples in `r` (every 3 pixels) that `looks` accepts.
  template <class Looks>
  static float Share(const Texture2D& image, Rect r, Looks looks) {
    int n = 0, yes = 0;
    for (int y = int(r.y) + 2; y < int(r.y + r.height) - 2; y += 3)
      for (int x = int(r.x) + 2; x < int(r.x + r.width) - 2; x += 3, ++n) yes += looks(image.GetPixel(x, y));
    return n ? float(yes) / float(n) : 0;
  }
  // The shot shows the headless model from the shot's pose.
  void ExpectModelShown(Session& session, HeadlessEditor& editor, int shot, Picture* out = nullptr) {
    Texture2D image(1, 1);
    ASSERT_TRUE(session.LoadShot(shot, image)) << shot;
    session.Pose(shot);
    Picture pic = Examine(editor, image);
    EXPECT_GT(pic.voxelSamples, 30) << shot;
    EXPECT_LE(pic.mismatches, (pic.voxelSamples + pic.floorSamples) / 100) << shot;
    if (out) *out = pic;
  }

  std::string files;
};

TEST_F(UnsavedWorkWindowTest, AFailedOpenShowsItsReasonInTheStrip) {
  std::vector<uint8_t> cut = ProjectCodec::Write(ProjectFile{}, nrbf::kDefaultLibraryName);
  cut.resize(cut.size() - 6);
  ASSERT_TRUE(FileSystem::WriteFileAtomic(files + "/cut.project", cut));
  HeadlessEditor editor(kWidth, kHeight);
  Session session(editor, dir, kWidth, kHeight);
  Open(session, editor, files + "/cut.project");
  editor.Frame();
  const MessageStrip& strip = *editor.scene().FindObjectOfType<MessageStrip>();
  ASSERT_TRUE(strip.rows[0].row->activeSelf());
  const std::string shown = strip.rows[0].text->text;
  EXPECT_TRUE(shown.starts_with("Cannot open cut.project: ") && shown.size() > 30) << shown;
  const Rect row = strip.rows[0].row->GetComponent<RectTransform>()->rect();
  session.Wait(5);
  const int shot = session.Screenshot();

  std::string log;
  int status = 0;
  ASSERT_TRUE(session.Run(log, status)) << "exit status " << status << "\n" << log;
  // The window said the same, once, and nothing else went wrong.
  EXPECT_NE(log.find("[error] " + shown + "\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("[error]"), log.rfind("[error]")) << log;
  // Its strip shows the failure's row where the headless one has it.
  Texture2D image(1, 1);
  ASSERT_TRUE(session.LoadShot(shot, image));
  const Rect face{row.x, row.y, row.width - 2 * Theme::kTouchTarget, row.height};
  EXPECT_GT(Share(image, face, [](Color c) { return c.r > c.g + 0.15f && c.r > c.b + 0.15f; }), 0.5f);
}

TEST_F(UnsavedWorkWindowTest, TheUnitEditorAndBackKeepTheVoxelModel) {
  HeadlessEditor editor(kWidth, kHeight);
  Session session(editor, dir, kWidth, kHeight);
  BuildTower(session, editor);
  const int before = session.Screenshot();
  session.Click(editor.ElementCentre(EditingScene::kUnitEditorButton));
  ASSERT_TRUE(editor.Enter(BuildSettings::kUnitEditorScene));
  session.Wait(4);
  session.Click(editor.ElementCentre(UnitEditorScene::kBackButton));
  ASSERT_TRUE(editor.Enter(BuildSettings::kEditingScene));
  session.Wait(4);
  ASSERT_EQ(editor.builder().VoxelCount(), 4);
  const int after = session.Screenshot();
  RunWindow(session);

  Picture pics[2];
  ExpectModelShown(session, editor, before, &pics[0]);
  ExpectModelShown(session, editor, after, &pics[1]);
  // The same orange tops, from the same place.
  const Color a = pics[0].faceColour[2], b = pics[1].faceColour[2];
  EXPECT_GT(a.r - a.b, 0.1f);
  EXPECT_NEAR(a.r, b.r, 0.02f);
  EXPECT_NEAR(a.g, b.g, 0.02f);
  EXPECT_NEAR(a.b, b.b, 0.02f);
  EXPECT_NEAR(pics[0].voxelCentroid.x, pics[1].voxelCentroid.x, 2);
  EXPECT_NEAR(pics[0].voxelCentroid.y, pics[1].voxelCentroid.y, 2);
}

TEST_F(UnsavedWorkWindowTest, ClosingWithUnsavedWorkAsksAndCancelKeepsTheWindow) {
  HeadlessEditor editor(kWidth, kHeight);
  Session session(editor, dir, kWidth, kHeight);
  BuildTower(session, editor);
  session.Close();
  ASSERT_TRUE(Question(editor).open());
  EXPECT_EQ(Question(editor).title->text, "Save changes to Untitled?");
  const Rect box = editor.ElementRect("Choice Box");
  session.Wait(3);
  const int asking = session.Screenshot();
  session.Click(editor.ElementCentre("Answer: Cancel"));
  ASSERT_FALSE(Question(editor).open());
  session.Wait(3);
  const int after = session.Screenshot();  // written only by a window still open
  RunWindow(session);

  Texture2D image(1, 1);
  auto dialog = [](Color c) {
    return std::fabs(c.r - Theme::kWindow.r) < 0.04f && std::fabs(c.g - Theme::kWindow.g) < 0.04f &&
           std::fabs(c.b - Theme::kWindow.b) < 0.04f;
  };
  ASSERT_TRUE(session.LoadShot(asking, image));
  EXPECT_GT(Share(image, box, dialog), 0.6f);
  ASSERT_TRUE(session.LoadShot(after, image));
  EXPECT_LT(Share(image, box, dialog), 0.2f);
  ExpectModelShown(session, editor, after);
}

TEST_F(UnsavedWorkWindowTest, SaveAfterOpenWritesTheSameFile) {
  const std::string tower = files + "/tower.project";
  WriteProject(tower, {{0, 0, 0}, {0, 1, 0}});
  std::vector<uint8_t> original;
  ASSERT_TRUE(FileSystem::ReadFile(tower, original));
  HeadlessEditor editor(kWidth, kHeight);
  Session session(editor, dir, kWidth, kHeight);
  Open(session, editor, tower);
  ASSERT_EQ(editor.builder().VoxelCount(), 2);
  session.Click(editor.Screen({2, -0.5f, 0}));
  ASSERT_EQ(editor.builder().VoxelCount(), 3);
  session.Click(editor.ElementCentre(FileWindows::kFileTab));
  session.Click(editor.ElementCentre("Save"));
  auto* picker = static_cast<WidgetFilePicker*>(editor.engine().services().filePicker.get());
  ASSERT_FALSE(picker->open()) << "Save asked for a name";
  const std::vector<ProjectFile::Voxel> saved = ModelVoxels(editor);
  ASSERT_EQ(FileVoxels(tower), saved);
  // The headless editor wrote it too: only the window's write counts.
  ASSERT_TRUE(FileSystem::WriteFileAtomic(tower, original));
  RunWindow(session);

  EXPECT_EQ(FileVoxels(tower), saved);
  std::vector<std::string> projects;
  for (const std::string& folder : {files, session.dataDirectory()})
    for (const auto& e : std::filesystem::directory_iterator(folder))
      if (e.path().extension() == ".project") projects.push_back(e.path().filename().string());
  EXPECT_EQ(projects, std::vector<std::string>{"tower.project"});
}

// Killed (SIGKILL) once its unsaved work was kept, the editor offers it at the next start;
// restored and saved, it is the model the first run had, voxel for voxel.
TEST_F(UnsavedWorkWindowTest, AKilledEditorsWorkIsRestoredExactly) {
  Settings quick;
  quick.autosave = 2;  // seconds of frame time
  const std::string settings = SettingsFile::Format(quick);
  HeadlessEditor first(kWidth, kHeight);
  Session run(first, dir, kWidth, kHeight);
  ASSERT_TRUE(FileSystem::CreateDirectories(run.dataDirectory()));
  ASSERT_TRUE(FileSystem::WriteTextFileAtomic(run.dataDirectory() + "/.settings", settings));
  BuildTower(run, first);
  run.Wait(600);  // the run goes on long after the work was kept; the kill ends it
  std::string log;
  ASSERT_TRUE(run.RunUntilKilled("Unsaved work kept in", log)) << log;

  // What it kept is the model, exact colours (alpha too) and order.
  const std::string recovery = run.dataDirectory() + "/" + Recovery::kFileName;
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(FileSystem::ReadFile(recovery, bytes));
  ModelCopy kept;
  std::string origin, error;
  ASSERT_TRUE(Recovery::Decode(bytes, kept, origin, error)) << error;
  const std::vector<NativeVoxel> model = first.builder().GetNativeVoxels();
  ASSERT_EQ(kept.voxels.size(), model.size());
  for (size_t i = 0; i < model.size(); ++i) {
    EXPECT_EQ(kept.voxels[i].position, model[i].position) << i;
    EXPECT_EQ(kept.voxels[i].color, model[i].color) << i;
  }
  EXPECT_EQ(origin, "");

  // The next start, over the folder the killed run left.
  HeadlessEditor second(kWidth, kHeight, false, run.dataDirectory());
  Session again(second, dir, kWidth, kHeight);
  ASSERT_TRUE(Question(second).open());
  EXPECT_TRUE(Question(second).title->text.starts_with("Restore unsaved work from "));
  again.Click(second.ElementCentre("Answer: Restore"));
  ASSERT_EQ(ModelVoxels(second), ModelVoxels(first));
  again.Wait(3);
  const int shot = again.Screenshot();
  again.Click(second.ElementCentre(FileWindows::kFileTab));
  again.Click(second.ElementCentre("Save"));
  again.Type(files + "/restored");
  again.Click(second.ElementCentre("Picker Confirm"));
  const std::string restored = files + "/restored.project";
  ASSERT_TRUE(FileSystem::Exists(restored));
  std::filesystem::remove(restored);  // the window's own write is the one to read
  RunWindow(again);

  EXPECT_EQ(FileVoxels(restored), ModelVoxels(first));
  EXPECT_FALSE(FileSystem::Exists(recovery)) << "saved: nothing is unsaved any more";
  ExpectModelShown(again, second, shot);
}

}  // namespace
}  // namespace vw
