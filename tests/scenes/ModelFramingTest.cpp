// The editing scene keeps the model in sight: framed when a project opens or starts anew,
// and by the Frame button; the quarter-turn button turns the view around the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "EditorRun.h"
#include "camera/OrbitCamera.h"
#include "camera/RotateButton.h"
#include "engine/Camera.h"
#include "engine/Physics.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "projects/ProjectCommands.h"
#include "scenes/EditingScene.h"
#include "scenes/ModelFraming.h"

namespace vw {
namespace {

class ModelFramingTest : public test::EditorRun {
 protected:
  ProjectCommands& commands() { return *scene->FindObjectOfType<ProjectCommands>(true); }
  OrbitCamera& orbit() { return *scene->FindObjectOfType<OrbitCamera>(); }
  Camera& camera() { return *scene->mainCamera(); }
  // Frames enough for any camera move to land.
  void Land() { Frames(static_cast<int>(orbit().easeSeconds * 60) + 2); }

  // The screen rectangle of the box's corners, and whether all are in front of the camera.
  struct Shown {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    bool inFront = true;
  };
  Shown Project(const Bounds& box) {
    Shown s;
    for (int i = 0; i < 8; ++i) {
      const Vector3 corner =
          box.center + Vector3(i & 1 ? box.extents.x : -box.extents.x, i & 2 ? box.extents.y : -box.extents.y,
                               i & 4 ? box.extents.z : -box.extents.z);
      const Vector3 p = camera().WorldToScreenPoint(corner);
      s.inFront = s.inFront && p.z > camera().nearClipPlane;
      s.x0 = std::min(s.x0, p.x), s.y0 = std::min(s.y0, p.y);
      s.x1 = std::max(s.x1, p.x), s.y1 = std::max(s.y1, p.y);
    }
    return s;
  }
  // All of the box on the screen, and large on it: no zoom needed either way.
  void ExpectFramed(const Bounds& box) {
    const Shown s = Project(box);
    const float w = static_cast<float>(camera().pixelWidth()), h = static_cast<float>(camera().pixelHeight());
    EXPECT_TRUE(s.inFront);
    EXPECT_GE(s.x0, 0);
    EXPECT_GE(s.y0, 0);
    EXPECT_LE(s.x1, w);
    EXPECT_LE(s.y1, h);
    EXPECT_GT(std::max((s.x1 - s.x0) / w, (s.y1 - s.y0) / h), 0.6f);
  }
  // The voxels whose centres lie within `diameter` / 2 of `centre`: `diameter` of them across.
  void Ball(Vector3 centre, int diameter) {
    const float half = static_cast<float>(diameter) * 0.5f;
    for (int x = 0; x < diameter; ++x)
      for (int y = 0; y < diameter; ++y)
        for (int z = 0; z < diameter; ++z) {
          const Vector3 p = Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)) +
                            Vector3::One() * (0.5f - half);
          if (p.Magnitude() <= half) builder().AddVoxel(centre + p, Color(0.2f, 0.5f, 0.8f, 1), false);
        }
    builder().Recalculate();
  }
};

TEST_F(ModelFramingTest, OpeningA64SphereShowsAllOfItAndNewShowsTheStartView) {
  const Transform& t = camera().transform();
  const Vector3 startPosition = t.position();
  Ball({-0.5f, 31.5f, -0.5f}, 64);
  ASSERT_TRUE(commands().SaveProject(Path("sphere")));
  const std::optional<Bounds> box = ModelFraming::ModelBounds(builder());
  ASSERT_TRUE(box);
  EXPECT_NEAR(box->Size().x, 64, 1e-3f);

  commands().NewProject();
  ASSERT_EQ(builder().VoxelCount(), 0);
  Land();
  EXPECT_LT(Vector3::Distance(t.position(), startPosition), 1e-3f);

  ASSERT_TRUE(commands().OpenProject(Path("sphere")));
  Frame();
  EXPECT_TRUE(orbit().easing()) << "the camera eases to the model";
  Land();
  EXPECT_FALSE(orbit().easing());
  ExpectFramed(*box);
  // Seen as the start view sees a model: three quarters from the front left, from above.
  const Vector3 look = t.forward();
  EXPECT_GT(look.x, 0.3f);
  EXPECT_GT(look.z, 0.3f);
  EXPECT_LT(look.y, -0.2f);
}

TEST_F(ModelFramingTest, TheFrameButtonFitsTheModelAlongTheViewAndTheTurnButtonGoesAround) {
  Ball({6.5f, 4.5f, -3.5f}, 8);
  const Bounds box = *ModelFraming::ModelBounds(builder());
  // Lost: turned away and far off.
  orbit().Orbit({200, 40});
  orbit().Translate({40, 3, 25});
  Land();
  const Vector3 look = camera().transform().forward();
  Press(EditingScene::kFrameButton);
  Land();
  ExpectFramed(box);
  EXPECT_GT(Vector3::Dot(camera().transform().forward(), look), 0.999f) << "the view keeps its direction";
  EXPECT_LT(Vector3::Distance(orbit().pivot, box.center), 1e-3f);

  const Transform& t = camera().transform();
  const float yaw = t.eulerAngles().y, distance = Vector3::Distance(t.position(), orbit().pivot);
  RotateButton& notch = *scene->FindObjectOfType<RotateButton>();
  const float notchRoll = notch.transform().eulerAngles().z;
  Press(EditingScene::kQuarterTurnButton);
  Land();
  EXPECT_NEAR(mathf::DeltaAngle(yaw + EditingScene::kQuarterTurn, t.eulerAngles().y), 0, 1e-2f);
  EXPECT_NEAR(Vector3::Distance(t.position(), orbit().pivot), distance, 1e-3f);
  EXPECT_LT(Vector3::Distance(orbit().pivot, box.center), 1e-3f);
  ExpectFramed(box);
  EXPECT_NEAR(mathf::DeltaAngle(notchRoll - 90, notch.transform().eulerAngles().z), 0, 1e-2f);
}

// On an upright phone the thumb controls take the screen's lower part: the model is framed in
// the band between them and the row below the window bar, not behind them.
TEST_F(ModelFramingTest, UprightTheModelIsFramedAboveTheThumbControls) {
  services().screenWidth = 1080;
  services().screenHeight = 2400;
  services().dpi = 3 * 96;
  scene = &engine->LoadScene(BuildSettings::kEditingScene);
  Frame();
  Ball({6.5f, 4.5f, -3.5f}, 8);
  const Bounds box = *ModelFraming::ModelBounds(builder());
  Press(EditingScene::kFrameButton);
  Land();
  const auto rectOf = [this](const char* name) { return Named(name)->GetComponent<RectTransform>()->rect(); };
  float low = 0;
  for (const char* name : {EditingScene::kMovePad, EditingScene::kRotatePad, EditingScene::kQuarterTurnButton,
                           EditingScene::kZoomInButton})
    low = std::max(low, rectOf(name).y + rectOf(name).height);
  const float high = rectOf(EditingScene::kUnitEditorButton).y;
  ASSERT_GT(high - low, 300) << "a band of the view is free";
  const Shown s = Project(box);
  EXPECT_TRUE(s.inFront);
  EXPECT_GE(s.x0, 0);
  EXPECT_LE(s.x1, static_cast<float>(camera().pixelWidth()));
  EXPECT_GE(s.y0, low);
  EXPECT_LE(s.y1, high);
  EXPECT_GT((s.y1 - s.y0) / (high - low), 0.5f) << "and large in it";
  // A tap in the band's middle meets the model: the tools aim where the picture shows.
  const Vector3 middle = camera().WorldToScreenPoint(box.center);
  EXPECT_NEAR(middle.y, (low + high) / 2, (high - low) * 0.1f);
  RaycastHit hit;
  EXPECT_TRUE(scene->physics().Raycast(camera().ScreenPointToRay({middle.x, middle.y}), hit, 1000));
}

}  // namespace
}  // namespace vw
