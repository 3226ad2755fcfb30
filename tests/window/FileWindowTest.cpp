// The editing scene's windows in the real window: a project saved through the desktop file
// picker, a new project, the project reopened from the recent list; the print preview turning.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "WindowHarness.h"
#include "engine/FileSystem.h"
#include "engine/Rect.h"
#include "scenes/FileWindows.h"
#include "world/MeshBuilder.h"

namespace vw {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

class FileWindowTest : public WindowFixture {
 protected:
  static void Model(Session& session, HeadlessEditor& editor) { BuildTower(session, editor); }
  // Samples of the picture in `r` (every `step` pixels) that read as the model.
  static std::vector<bool> Warm(const Texture2D& image, Rect r, int step = 4) {
    std::vector<bool> out;
    for (int y = int(r.y) + step; y < int(r.y + r.height) - step; y += step)
      for (int x = int(r.x) + step; x < int(r.x + r.width) - step; x += step)
        out.push_back(LooksLikeVoxel(image.GetPixel(x, y)));
    return out;
  }
};

TEST_F(FileWindowTest, SaveNewAndReopenFromTheRecentList) {
  HeadlessEditor editor(kWidth, kHeight);
  Session session(editor, dir, kWidth, kHeight);
  Model(session, editor);
  session.Click(editor.ElementCentre(FileWindows::kFileTab));
  session.Click(editor.ElementCentre("Save"));
  session.Type("tower");
  session.Click(editor.ElementCentre("Picker Confirm"));
  ASSERT_TRUE(FileSystem::Exists(editor.dataPath() + "/projects/tower.project"));
  int saved = session.Screenshot();

  // Saved: New and the recent row ask nothing.
  session.Click(editor.ElementCentre(FileWindows::kFileTab));
  session.Click(editor.ElementCentre("New"));
  ASSERT_EQ(editor.builder().VoxelCount(), 0);
  int empty = session.Screenshot();

  session.Click(editor.ElementCentre(FileWindows::kRecentTab));
  editor.Frame();  // the list refreshes as it is shown
  session.Click(editor.ElementCentre("Recent Slot"));
  ASSERT_EQ(editor.builder().VoxelCount(), 4);
  int reopened = session.Screenshot();
  RunWindow(session);

  EXPECT_TRUE(FileSystem::Exists(session.dataDirectory() + "/projects/tower.project"));
  EXPECT_TRUE(FileSystem::Exists(session.dataDirectory() + "/recent.dat"));
  Texture2D image(1, 1);
  Picture pics[3];
  for (int shot : {saved, empty, reopened}) {
    ASSERT_TRUE(session.LoadShot(shot, image)) << shot;
    session.Pose(shot);
    pics[shot] = Examine(editor, image);
  }
  // The headless scene holds the model at every shot; the window shows it, then the bare
  // floor where it stood, then the model again.
  for (int shot : {saved, reopened}) {
    EXPECT_GT(pics[shot].voxelSamples, 30) << shot;
    EXPECT_LE(pics[shot].mismatches, (pics[shot].voxelSamples + pics[shot].floorSamples) / 100) << shot;
  }
  // The reopened model looks as it did when saved: the orange shows through the clay look on
  // the tops, in the same tone.
  const Color top = pics[saved].faceColour[2], again = pics[reopened].faceColour[2];
  EXPECT_GT(top.r - top.b, 0.1f);
  EXPECT_NEAR(again.r, top.r, 0.02f);
  EXPECT_NEAR(again.g, top.g, 0.02f);
  EXPECT_NEAR(again.b, top.b, 0.02f);
  EXPECT_GE(pics[empty].mismatches, pics[empty].voxelSamples * 9 / 10);
}

TEST_F(FileWindowTest, PrintPreviewShowsTheModelTurning) {
  HeadlessEditor editor(kWidth, kHeight);
  Session session(editor, dir, kWidth, kHeight);
  Model(session, editor);
  session.Click(editor.ElementCentre(FileWindows::kPrintTab));
  session.Wait(10);
  int first = session.Screenshot();
  session.Wait(90);  // 1.5 s at 30 degrees a second: 45 degrees further round
  int later = session.Screenshot();
  RunWindow(session);

  editor.Frame();
  const Rect picture = editor.ElementRect("Print Picture");
  ASSERT_GT(picture.width, 100);
  Texture2D a(1, 1), b(1, 1);
  ASSERT_TRUE(session.LoadShot(first, a));
  ASSERT_TRUE(session.LoadShot(later, b));
  std::vector<bool> wa = Warm(a, picture), wb = Warm(b, picture);
  ASSERT_EQ(wa.size(), wb.size());
  size_t na = 0, nb = 0, changed = 0;
  for (size_t i = 0; i < wa.size(); ++i) {
    na += wa[i];
    nb += wb[i];
    changed += wa[i] != wb[i];
  }
  // The model fills a good part of the picture at both moments, and has turned in between.
  EXPECT_GT(na, wa.size() / 20) << na << " of " << wa.size();
  EXPECT_GT(nb, wb.size() / 20) << nb << " of " << wb.size();
  EXPECT_GT(changed, wa.size() / 100) << changed;
}

}  // namespace
}  // namespace vw
