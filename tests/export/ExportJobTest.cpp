// The export job by frame count, with work that waits for the test: nothing here depends on
// how fast the worker runs.
#include <gtest/gtest.h>

#include <future>

#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "export/ExportJob.h"
#include "support/TempFolder.h"
#include "world/WorldFixture.h"

namespace vw {
namespace {

struct JobScene {
  JobScene() {
    GameObject& o = w.scene->CreateGameObject("Job");
    job = &o.AddComponent<ExportJob>();
    GameObject& bar = w.scene->CreateGameObject("Bar");
    job->progressBar = &bar;
    job->progressFill = &w.scene->CreateGameObject("Fill").AddComponent<RectTransform>();
    job->progressLabel = &bar.AddComponent<Text>();
    bar.SetActive(false);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) w.engine.Frame(1.0f / 60);
  }
  Messages& messages() { return w.engine.services().messages; }
  test::World w;
  ExportJob* job = nullptr;
};

TEST(ExportJob, ABarAfterHalfASecondThenTheOutcome) {
  JobScene s;
  std::promise<void> reached, release;
  std::shared_future<void> go = release.get_future().share();
  ASSERT_TRUE(s.job->Start("out.glb", [&](const std::function<void(float)>& progress, std::string*) {
    progress(0.4f);
    reached.set_value();
    go.wait();
    return true;
  }));
  reached.get_future().wait();
  EXPECT_TRUE(s.job->running());
  s.Frames(29);  // 0.48 s
  EXPECT_FALSE(s.job->progressBar->activeSelf());
  s.Frames(2);
  ASSERT_TRUE(s.job->progressBar->activeSelf());
  EXPECT_EQ(s.job->progressFill->anchorMax, Vector2(0.4f, 1));
  EXPECT_EQ(s.job->progressLabel->text, "Writing out.glb 40%");
  // One at a time: a second export is refused and says why; the first goes on.
  EXPECT_FALSE(s.job->Start("other.3mf", [](const auto&, std::string*) { return true; }));
  EXPECT_EQ(s.messages().LatestText(), "Cannot export other.3mf: out.glb is still being written");
  release.set_value();
  s.job->Finish();
  EXPECT_FALSE(s.job->running());
  EXPECT_FALSE(s.job->progressBar->activeSelf());
  EXPECT_EQ(s.messages().entries().back().kind, MessageKind::Success);
  EXPECT_EQ(s.messages().LatestText(), "Exported out.glb");
}

TEST(ExportJob, AFailureIsPostedWithItsReason) {
  JobScene s;
  ASSERT_TRUE(s.job->Start("out.3mf", [](const auto&, std::string* failure) {
    *failure = "3MF export to out.3mf failed: no room";
    return false;
  }));
  s.job->Finish();
  EXPECT_EQ(s.messages().entries().back().kind, MessageKind::Failure);
  EXPECT_EQ(s.messages().LatestText(), "3MF export to out.3mf failed: no room");
  // A model export, on a snapshot taken when it starts: the model may change meanwhile.
  s.w.b().AddVoxel(Vector3(0, 0, 0), true);
  TempFolder dir;
  ASSERT_TRUE(s.job->Start(ModelSnapshot::Of(s.w.b()), ExportFormat::kStl, dir.Path("one.project"), {}));
  s.w.b().AddVoxel(Vector3(1, 0, 0), true);
  s.job->Finish();
  EXPECT_EQ(std::filesystem::file_size(dir.Path("one.stl")), 84u + 50u * 12u);
}

}  // namespace
}  // namespace vw
