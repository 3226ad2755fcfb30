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
    reference.SetSharedMesh(chunk->meshFilter->mesh);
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

}  // namespace
}  // namespace vw
