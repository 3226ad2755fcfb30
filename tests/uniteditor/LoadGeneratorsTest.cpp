/*
 * Checks two components that fill a scene by themselves once it runs: one adds units to the holder
 * after a delay, the other adds voxels to a MeshBuilder. Each test loads a scene, runs frames and
 * then looks at what has appeared.
 */
#include <gtest/gtest.h>

#include "UnitSceneFixture.h"
#include "uniteditor/Spam.h"
#include "uniteditor/stress.h"
#include "world/MeshBuilder.h"

namespace vw {
namespace {

using LoadGenerators = UnitScene;

TEST_F(LoadGenerators, SpamAddsItsBlockTwoSecondsAfterStart) {
  // Must be set before Load, which runs it while making the scene.
  extra = [](Scene& s) {
    auto& spam = s.CreateGameObject("Spam").AddComponent<Spam>();
    spam.xLength = 2;
    spam.yLength = 3;
    spam.zLength = 4;
  };
  Load();
  Frames(95);  // 1.92 s after start
  EXPECT_EQ(Holder::units.size(), 1u);
  Frames(10);
  ASSERT_EQ(Holder::units.size(), 1u + 24);
  EXPECT_EQ(Holder::units[1]->GetPosition(), Vector3(0, 0, 0));
  EXPECT_EQ(Holder::units[2]->GetPosition(), Vector3(0, 0, 2));  // k innermost
  EXPECT_EQ(Holder::units.back()->GetPosition(), Vector3(2, 4, 6));
  EXPECT_EQ(Holder::GetMesh()->SubMeshCount(), 25);
}

TEST(StressLoad, FillsTheBoxFromTheOriginInTheVoxelWorld) {
  Engine engine;
  engine.RegisterScene(1, "editing", [](Scene& s) {
    auto& b = s.CreateGameObject("World").AddComponent<MeshBuilder>();
    b.voxelMaterial = std::make_shared<Material>("Voxel");
    s.CreateGameObject("Stress").AddComponent<stress>().scale = 3;
  });
  Scene& scene = engine.LoadScene(1);
  engine.Frame(0.02f);
  MeshBuilder* b = scene.FindObjectOfType<MeshBuilder>();
  int count = 0;
  // A scale of 3 fills 0 to 3 inclusive, so 4 * 4 * 4 = 64. The scan goes one cell further on
  // every side to catch an overrun.
  for (int x = -1; x <= 4; ++x)
    for (int y = -1; y <= 4; ++y)
      for (int z = -1; z <= 4; ++z) count += b->HasVoxel(Vector3(x, y, z)) ? 1 : 0;
  EXPECT_EQ(count, 64);
  EXPECT_TRUE(b->HasVoxel(Vector3(3, 3, 3)));
  EXPECT_FALSE(b->HasVoxel(Vector3(-1, 0, 0)));
}

}  // namespace
}  // namespace vw
