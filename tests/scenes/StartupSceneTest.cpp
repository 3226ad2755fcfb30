// The start-up scene's content running as the scene runs it: cubes fall from the marker,
// land on the slab, get shoved by the pusher, and the editing scene takes over at 3 s.
#include <gtest/gtest.h>

#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Light.h"
#include "engine/Rendering.h"
#include "engine/Rigidbody.h"
#include "scenes/StartupScene.h"
#include "shell/AnimHandler.h"
#include "shell/LoadStudio.h"

namespace vw {
namespace {

constexpr float kStep = 1.0f / 64;

std::vector<GameObject*> Fallers(const Scene& scene) {
  std::vector<GameObject*> out;
  for (const auto& o : scene.objects())
    if (o->name == "Faller") out.push_back(o.get());
  return out;
}

TEST(StartupScene, CubeMeshFacesOutward) {
  MeshPtr cube = StartupScene::CubeMesh();
  ASSERT_EQ(cube->vertices.size(), 24u);
  EXPECT_EQ(cube->GetTriangles().size(), 36u);
  Mesh recomputed = *cube;
  recomputed.RecalculateNormals();  // from the winding
  for (size_t i = 0; i < cube->vertices.size(); ++i) {
    EXPECT_EQ(recomputed.normals[i], cube->normals[i]) << i;
    EXPECT_GT(Vector3::Dot(cube->vertices[i], cube->normals[i]), 0) << i;
  }
  EXPECT_EQ(cube->GetBounds().Size(), Vector3::One());
}

TEST(StartupScene, PushGoesOutAndBack) {
  const float half = StartupScene::kPushSeconds / 2;
  struct Case {
    float t, want;
  };
  const Case cases[] = {{-1, 0},
                        {0, 0},
                        {half / 2, StartupScene::kPushStroke / 2},
                        {half, StartupScene::kPushStroke},
                        {half * 1.5f, StartupScene::kPushStroke / 2},
                        {StartupScene::kPushSeconds, 0},
                        {5, 0}};
  for (const Case& c : cases) EXPECT_NEAR(StartupScene::PushOffset(c.t), c.want, 1e-5f) << c.t;
}

class StartupRun : public ::testing::Test {
 protected:
  void Load(bool withLoader) {
    engine.RegisterScene(0, "start-up", [this, withLoader](Scene& s) {
      GameObject& cam = s.CreateGameObject("Main Camera");
      cam.tag = "MainCamera";
      cam.AddComponent<Camera>();
      content = StartupScene::BuildContent(s, nullptr, withLoader);
    });
    engine.RegisterScene(1, "editing", [](Scene& s) { s.CreateGameObject("editing"); });
    scene = &engine.LoadScene(0);
  }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i) engine.Frame(kStep);
  }
  Engine engine;
  Scene* scene = nullptr;
  StartupScene::Content content;
};

TEST_F(StartupRun, CubesFallInViewLandAndTheEditingSceneFollowsAtThreeSeconds) {
  Load(true);
  ASSERT_NE(content.loadStudio, nullptr);
  EXPECT_NE(scene->FindObjectOfType<Light>(), nullptr);
  engine.Frame(kStep);
  auto first = Fallers(*scene);
  ASSERT_EQ(first.size(), 1u);
  GameObject* cube = first[0];
  EXPECT_EQ(cube->transform().position(), StartupScene::kFallPoint);
  Camera* camera = scene->mainCamera();
  Bounds box = cube->GetComponent<BoxCollider>()->WorldBounds();
  EXPECT_TRUE(Camera::TestPlanesAABB(camera->FrustumPlanes(), box));  // in view

  Run(0.5f);
  float y = cube->transform().position().y;
  EXPECT_LT(y, StartupScene::kFallPoint.y - 0.5f);  // falling

  Run(1.4f);  // 1.9 s: landed on the slab
  EXPECT_NEAR(cube->transform().position().y, StartupScene::kGroundTop + 0.5f, 1e-3f);
  EXPECT_TRUE(
      Camera::TestPlanesAABB(camera->FrustumPlanes(), cube->GetComponent<BoxCollider>()->WorldBounds()));

  Run(0.9f);  // 2.8 s: a second cube, the pusher has pushed once
  EXPECT_EQ(Fallers(*scene).size(), 2u);
  EXPECT_EQ(content.pusher->state, AnimHandler::kPushState);
  EXPECT_EQ(scene->buildIndex(), 0);

  Run(0.25f);  // past 3 s after start
  ASSERT_NE(engine.activeScene(), nullptr);
  EXPECT_EQ(engine.activeScene()->buildIndex(), 1);
  EXPECT_NE(engine.activeScene()->Find("editing"), nullptr);
}

TEST_F(StartupRun, ThePusherShovesThePileAlongTheSlabWithoutOverlaps) {
  Load(false);
  EXPECT_EQ(content.loadStudio, nullptr);
  Run(12.1f);
  auto cubes = Fallers(*scene);
  ASSERT_EQ(cubes.size(), 12u);  // at 0, 2, 3, ..., 12 s
  int pushed = 0;
  for (size_t i = 0; i < cubes.size(); ++i) {
    Bounds a = cubes[i]->GetComponent<BoxCollider>()->WorldBounds();
    pushed += a.center.x > StartupScene::kFallPoint.x + 0.5f;
    for (size_t j = i + 1; j < cubes.size(); ++j) {
      Bounds b = cubes[j]->GetComponent<BoxCollider>()->WorldBounds();
      float overlap = 1;
      for (int k = 0; k < 3; ++k)
        overlap = std::min(overlap, std::min(a.Max()[k] - b.Min()[k], b.Max()[k] - a.Min()[k]));
      EXPECT_LT(overlap, 0.05f) << i << " and " << j;
    }
  }
  EXPECT_GT(pushed, 3);

  // The pile stays one layer deep on the slab: each landed cube sits on the slab itself,
  // none inside it or on top of another; the oldest have been shoved off the far end.
  int onSlab = 0, fallenOff = 0;
  for (GameObject* c : cubes) {
    Vector3 p = c->transform().position();
    bool overSlab = std::fabs(p.x - StartupScene::kGroundCenter.x) < StartupScene::kGroundSize.x / 2;
    if (overSlab && p.y < StartupScene::kFallPoint.y - 0.5f) {
      EXPECT_NEAR(p.y, StartupScene::kGroundTop + 0.5f, 1e-3f);
      ++onSlab;
    }
    fallenOff += p.y < StartupScene::kGroundTop - 1;
    EXPECT_EQ(p.z, StartupScene::kFallPoint.z);
  }
  EXPECT_GE(onSlab, 4);
  EXPECT_GE(fallenOff, 4);
}

}  // namespace
}  // namespace vw
