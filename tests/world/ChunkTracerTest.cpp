// Ray casts at chunk colliders are answered from the cells; they must give exactly the hits
// of the colliders' triangles, and fall back to the triangles while a mesh lags behind.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "world/MeshBuilder.h"
#include "world/WorldFixture.h"

namespace vw {
namespace {

using test::World;

// Rays towards random points of the region -12..12, from outside it, from inside it (some
// from inside voxels) and along the axes through cell centres.
std::vector<Ray> Rays(unsigned seed, int count) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> unit(-1, 1);
  std::vector<Ray> rays;
  for (int i = 0; i < count; ++i) {
    Vector3 target(unit(rng) * 12, unit(rng) * 12, unit(rng) * 12);
    Vector3 dir = Vector3(unit(rng), unit(rng), unit(rng)).Normalized();
    const float back = i % 3 == 0 ? 3.0f : 40.0f;
    rays.emplace_back(target - dir * back, dir);
  }
  const Vector3 axes[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (int i = 0; i < count / 4; ++i) {
    Vector3 cell(std::round(unit(rng) * 10), std::round(unit(rng) * 10), std::round(unit(rng) * 10));
    const Vector3& axis = axes[i % 6];
    rays.emplace_back(cell - axis * 30.0f, axis);
  }
  return rays;
}

// Every chunk collider against its mesh's triangles traced by a collider without a tracer.
void ExpectTriangleHits(World& w, const std::vector<Ray>& rays, float maxDistance) {
  GameObject& object = w.scene->CreateGameObject("Reference");
  MeshCollider& reference = object.AddComponent<MeshCollider>();
  object.SetActive(false);  // out of the scene's ray casts
  int hits = 0;
  for (Chunk* chunk : w.Chunks()) {
    reference.SetSharedMesh(chunk->meshFilter->GetMesh());
    for (const Ray& ray : rays) {
      RaycastHit got, want;
      const bool hit = chunk->meshCollider->RaycastShape(ray, maxDistance, got);
      ASSERT_EQ(hit, reference.RaycastShape(ray, maxDistance, want))
          << "ray from " << ray.origin.x << " " << ray.origin.y << " " << ray.origin.z;
      if (!hit) continue;
      ++hits;
      EXPECT_EQ(got.distance, want.distance);
      EXPECT_EQ(got.point, want.point);
      EXPECT_EQ(got.normal, want.normal);
      EXPECT_EQ(got.triangleIndex, want.triangleIndex);
      EXPECT_EQ(got.collider, chunk->meshCollider);
    }
  }
  EXPECT_GT(hits, static_cast<int>(rays.size()) / 4);  // the rays do meet the model
}

// About a third of the cells of -12..12 filled at random, across 27 chunks.
void Scatter(MeshBuilder& b, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> coord(-12, 12), pick(0, 2);
  MeshBuilder::Batch batch(b);
  for (int i = 0; i < 6000; ++i)
    if (pick(rng) == 0)
      b.AddVoxel(Vector3(static_cast<float>(coord(rng)), static_cast<float>(coord(rng)),
                         static_cast<float>(coord(rng))),
                 true);
}

TEST(ChunkTracer, HitsAreTheTrianglesHits) {
  World w;
  Scatter(w.b(), 3);
  ExpectTriangleHits(w, Rays(7, 600), 1000);
  ExpectTriangleHits(w, Rays(8, 200), 9);  // short rays: the distance limit counts
}

TEST(ChunkTracer, MeshesBehindTheirVoxelsAreTracedAsTheyAre) {
  World w;
  Scatter(w.b(), 4);
  // Voxels added without rebuilds, and a box of them in a batch still open: the colliders
  // must keep answering from the meshes they hold.
  for (int x = -3; x <= 3; ++x) w.b().AddVoxel(Vector3(static_cast<float>(x), 13, 0), false);
  MeshBuilder::Batch batch(w.b());
  w.b().AddVoxels({-12, -12, -12}, {-4, -4, -4});
  ExpectTriangleHits(w, Rays(9, 400), 1000);
}

// The world's ray casts step through the chunk grid instead of walking every collider; they
// must find the hits the walk finds, also for rays that run along the sides of chunk spans
// (x = 7.5 lies between the chunks at 0 and 14), start inside the model or stop short, and
// with a collider of another object in the way.
TEST(ChunkTracer, TheChunkGridFindsTheHitsOfTheWalkOverEveryCollider) {
  World w;
  Scatter(w.b(), 6);
  for (int i = 0; i < 3; ++i) w.b().AddVoxel({30.0f + static_cast<float>(i), 0, 0}, true);  // far chunks
  GameObject& other = w.scene->CreateGameObject("Other");
  other.transform().localPosition = Vector3(-16, 0, 3);
  other.AddComponent<BoxCollider>().size = Vector3(2, 30, 2);
  std::vector<Ray> rays = Rays(10, 800);
  std::mt19937 rng(4);
  std::uniform_real_distribution<float> unit(-12, 12);
  for (int i = 0; i < 200; ++i) {
    const float side = i % 2 ? 7.5f : -6.5f, along = unit(rng), across = unit(rng);
    const Vector3 dirs[] = {{0, -1, 0}, {0, 0, 1}, {0, 1, 0.001f}};
    const Vector3& dir = dirs[i % 3];
    rays.emplace_back(Vector3(side, i % 3 == 1 ? along : 40, i % 3 == 1 ? -40 : across) - dir * 2.0f, dir);
  }
  auto cast = [&](float maxDistance) {
    std::vector<std::pair<bool, RaycastHit>> out;
    for (const Ray& ray : rays) {
      RaycastHit hit;
      const bool got = w.scene->physics().Raycast(ray, hit, maxDistance);
      out.emplace_back(got, hit);
    }
    return out;
  };
  for (float maxDistance : {1000.0f, 20.0f}) {
    const auto grid = cast(maxDistance);
    std::vector<Chunk*> chunks = w.Chunks();
    const RayGroup* group = chunks[0]->meshCollider->group();
    ASSERT_NE(group, nullptr);
    for (Chunk* c : chunks) c->meshCollider->SetGroup(nullptr);
    const auto walk = cast(maxDistance);
    for (Chunk* c : chunks) c->meshCollider->SetGroup(group);
    int hits = 0;
    for (size_t i = 0; i < rays.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "ray " << i);
      ASSERT_EQ(grid[i].first, walk[i].first);
      if (!grid[i].first) continue;
      ++hits;
      EXPECT_EQ(grid[i].second.distance, walk[i].second.distance);
      EXPECT_EQ(grid[i].second.point, walk[i].second.point);
      EXPECT_EQ(grid[i].second.normal, walk[i].second.normal);
      if (i < 800) {  // off the sides: no ties
        EXPECT_EQ(grid[i].second.collider, walk[i].second.collider);
      }
    }
    EXPECT_GT(hits, 300);
  }
}

}  // namespace
}  // namespace vw
