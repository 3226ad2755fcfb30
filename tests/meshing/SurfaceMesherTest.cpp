#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <tuple>

#include "engine/Collider.h"
#include "engine/Rendering.h"
#include "meshing/SurfaceMesher.h"
#include "world/WorldFixture.h"

namespace vw {
namespace {

using test::World;

std::vector<Vector3> At(const Mesh& m, Vector3 p) {
  std::vector<Vector3> out;
  for (const Vector3& v : m.vertices)
    if (v == p) out.push_back(v);
  return out;
}

TEST(SurfaceMesher, LoneVoxel) {
  World w;
  const Color c(0.2f, 0.4f, 0.6f, 1);
  w.b().AddVoxel({0, 0, 0}, c, true);
  const Mesh& m = w.MeshAt({0, 0, 0});
  ASSERT_EQ(m.vertices.size(), 24u);
  ASSERT_EQ(m.GetTriangles().size(), 36u);
  // Up face first, then down: corner order and both triangle patterns.
  const std::vector<Vector3> firstEight = {{0.5f, 0.5f, 0.5f},   {0.5f, 0.5f, -0.5f},   {-0.5f, 0.5f, 0.5f},
                                           {-0.5f, 0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f},
                                           {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}};
  EXPECT_EQ(std::vector<Vector3>(m.vertices.begin(), m.vertices.begin() + 8), firstEight);
  const std::vector<int32_t> firstTwelve = {0, 1, 2, 2, 1, 3, 7, 5, 6, 6, 5, 4};
  EXPECT_EQ(std::vector<int32_t>(m.GetTriangles().begin(), m.GetTriangles().begin() + 12), firstTwelve);
  // Forward face (the fifth) starts at (+, +, +).
  EXPECT_EQ(m.vertices[16], Vector3(0.5f, 0.5f, 0.5f));
  for (size_t i = 0; i < 24; ++i) {
    EXPECT_EQ(m.colors[i], c);
    EXPECT_EQ(m.uv[i].x, 1.0f) << i;
    EXPECT_EQ(m.uv[i].y, i == 16 ? 1.0f : 0.0f) << i;
  }
  // Every triangle faces out of the voxel, and normals are the faces' outward normals.
  const auto& t = m.GetTriangles();
  for (size_t i = 0; i < t.size(); i += 3) {
    Vector3 a = m.vertices[t[i]], b = m.vertices[t[i + 1]], d = m.vertices[t[i + 2]];
    Vector3 n = Vector3::Cross(b - a, d - a);
    Vector3 centre = (a + b + d) / 3.0f;
    EXPECT_GT(Vector3::Dot(n, centre), 0) << "triangle " << i / 3;
    EXPECT_EQ(m.normals[t[i]], n.Normalized());
  }
  EXPECT_EQ(m.GetBounds().center, Vector3(0, 0, 0));
  EXPECT_EQ(m.GetBounds().Size(), Vector3(1, 1, 1));
}

// The editing mesh's corner brightness, read at one corner of the faces of one plane: the
// voxel at the origin with the given neighbours, the plane by its outward normal and the corner
// by its position (every face meeting there agrees).
TEST(SurfaceMesher, EditingCornersDarkenOnlyFromCellsInFrontOfTheFace) {
  struct Case {
    const char* name;
    std::vector<Vector3> neighbours;
    Vector3 normal, corner;
    float u;
  };
  const Vector3 up(0, 1, 0), right(1, 0, 0), forward(0, 0, 1);
  const Case cases[] = {
      {"alone", {}, up, {0.5f, 0.5f, 0.5f}, 1},
      {"one side", {{1, 1, 0}}, up, {0.5f, 0.5f, 0.5f}, 2.0f / 3},
      {"across only", {{1, 1, 1}}, up, {0.5f, 0.5f, 0.5f}, 2.0f / 3},
      {"side and across", {{1, 1, 0}, {1, 1, 1}}, up, {0.5f, 0.5f, 0.5f}, 1.0f / 3},
      {"both sides close the corner", {{1, 1, 0}, {0, 1, 1}}, up, {0.5f, 0.5f, 0.5f}, 0},
      {"the other corners stay lit", {{1, 1, 0}, {0, 1, 1}}, up, {-0.5f, 0.5f, -0.5f}, 1},
      {"a side face darkens from beside it", {{1, 0, 1}}, right, {0.5f, 0.5f, 0.5f}, 2.0f / 3},
      {"a side face from below", {{1, -1, 0}, {1, -1, 1}}, right, {0.5f, -0.5f, 0.5f}, 1.0f / 3},
      // The cells above-front and below-front lie beside the forward face, not in front of it.
      {"not from across another face", {{0, 1, 1}}, right, {0.5f, 0.5f, 0.5f}, 1},
      {"not from a plane neighbour", {{0, 0, 1}, {1, 0, 0}}, up, {0.5f, 0.5f, 0.5f}, 1},
      {"not from below a top", {{1, -1, 1}}, up, {0.5f, 0.5f, 0.5f}, 1},
      {"forward face", {{0, 1, 1}}, forward, {0.5f, 0.5f, 0.5f}, 2.0f / 3},
  };
  for (const Case& c : cases) {
    World w;
    w.b().AddVoxel({0, 0, 0}, true);
    for (Vector3 n : c.neighbours) w.b().AddVoxel(n, true);
    const Mesh& m = w.MeshAt({0, 0, 0});
    int found = 0;
    for (size_t i = 0; i < m.vertices.size(); ++i)
      if (m.vertices[i] == c.corner && m.normals[i] == c.normal) {
        EXPECT_FLOAT_EQ(m.uv[i].x, c.u) << c.name;
        ++found;
      }
    EXPECT_GE(found, 1) << c.name;
  }
}

// Smooth darkening on any model: faces that nothing lies in front of are lit evenly, corners
// that meet at one point of one plane agree, and every quad is split along its brighter
// diagonal with the winding kept.
TEST(SurfaceMesher, EditingDarkeningIsEvenOnOpenFacesAndContinuousAcrossThem) {
  World w;
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> coord(-6, 9);
  for (int i = 0; i < 900; ++i)
    w.b().AddVoxel(
        {static_cast<float>(coord(rng)), static_cast<float>(coord(rng) / 3), static_cast<float>(coord(rng))},
        true);
  // A 3 x 3 x 3 block far from the rest: its outer faces have nothing in front.
  w.b().AddVoxels({30, 0, 30}, {32, 2, 32});
  std::map<std::tuple<float, float, float, float, float, float>, float> atPoint;
  int shaded = 0, checkedPoints = 0;
  for (Chunk* chunk : w.Chunks()) {
    const MeshPtr shown = chunk->meshFilter->GetMesh();
    const Mesh& m = *shown;
    const auto& t = m.GetTriangles();
    for (size_t q = 0; q < m.vertices.size(); q += 4) {
      float u[4];
      for (int k = 0; k < 4; ++k) u[k] = m.uv[q + static_cast<size_t>(k)].x;
      if (m.vertices[q].x > 28) {
        for (float f : u) {
          EXPECT_EQ(f, 1.0f) << "the lone block is lit evenly";
        }
      }
      const size_t tri = q / 4 * 6;
      // Both triangles hold corners 0 and 3 exactly when they split along that diagonal.
      const bool along03 = std::count(t.begin() + static_cast<long>(tri),
                                      t.begin() + static_cast<long>(tri) + 6, static_cast<int32_t>(q)) == 2;
      EXPECT_EQ(along03, u[0] + u[3] > u[1] + u[2]) << "quad " << q / 4;
      for (size_t i = tri; i < tri + 6; i += 3) {
        Vector3 a = m.vertices[t[i]], b = m.vertices[t[i + 1]], d = m.vertices[t[i + 2]];
        EXPECT_GT(Vector3::Dot(Vector3::Cross(b - a, d - a), m.normals[t[i]]), 0) << "quad " << q / 4;
      }
      for (int k = 0; k < 4; ++k) {
        const Vector3 p = m.vertices[q + static_cast<size_t>(k)], n = m.normals[q];
        shaded += u[k] < 1;
        auto [it, fresh] = atPoint.try_emplace({p.x, p.y, p.z, n.x, n.y, n.z}, u[k]);
        if (!fresh) {
          ++checkedPoints;
          EXPECT_EQ(it->second, u[k]) << "at " << p.x << " " << p.y << " " << p.z;
        }
      }
    }
  }
  EXPECT_GT(shaded, 100);
  EXPECT_GT(checkedPoints, 100);
}

TEST(SurfaceMesher, SharedFacesAreLeftOut) {
  World same;
  same.b().AddVoxel({0, 0, 0}, true);
  same.b().AddVoxel({1, 0, 0}, true);
  EXPECT_EQ(same.MeshAt({0, 0, 0}).vertices.size(), 40u);

  World across;  // 7 and 8 lie in the chunks at 0 and 14
  across.b().AddVoxel({7, 0, 0}, true);
  across.b().AddVoxel({8, 0, 0}, true);
  EXPECT_EQ(across.MeshAt({7, 0, 0}).vertices.size(), 20u);
  EXPECT_EQ(across.MeshAt({8, 0, 0}).vertices.size(), 20u);
  EXPECT_EQ(At(across.MeshAt({7, 0, 0}), {7.5f, 0.5f, 0.5f}).size(), 2u) << "up and forward, no right face";
}

TEST(SurfaceMesher, EnclosedVoxelAddsNothing) {
  World w;
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y)
      for (int z = 0; z < 3; ++z)
        w.b().AddVoxel({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}, true);
  const Mesh& m = w.MeshAt({1, 1, 1});
  EXPECT_EQ(m.vertices.size(), 9u * 6u * 4u);
  for (const Vector3& v : m.vertices) {
    bool onHull = v.x == -0.5f || v.x == 2.5f || v.y == -0.5f || v.y == 2.5f || v.z == -0.5f || v.z == 2.5f;
    EXPECT_TRUE(onHull) << v.x << " " << v.y << " " << v.z;
  }
}

// With chunk size 2 the chunk at 2 holds the single cell 2: surrounded, it has no surface.
TEST(SurfaceMesher, ChunkOfEnclosedVoxelsHasAnEmptyMeshAndNothingToHit) {
  World w(2);
  w.b().AddVoxel({2, 2, 2}, true);
  for (int i = 0; i < 6; ++i) w.b().AddVoxel(Vector3(2, 2, 2) + DirectionOffset(i), true);
  Chunk* inner = w.ChunkOf({2, 2, 2});
  ASSERT_EQ(inner->voxels.size(), 1u);
  const MeshPtr shown = inner->meshFilter->GetMesh();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->vertices.empty());
  RaycastHit hit;
  Ray ray({2, 2, -10}, {0, 0, 1});
  ASSERT_TRUE(w.scene->physics().Raycast(ray, hit, 100));
  EXPECT_NE(hit.collider, inner->meshCollider);
}

TEST(SurfaceMesher, RayCastRightAfterAnEditSeesTheNewSurface) {
  World w;
  Ray ray({0.2f, 0.1f, -10}, {0, 0, 1});
  RaycastHit hit;
  EXPECT_FALSE(w.scene->physics().Raycast(ray, hit, 100));
  w.b().AddVoxel({0, 0, 0}, true);
  ASSERT_TRUE(w.scene->physics().Raycast(ray, hit, 100));
  EXPECT_FLOAT_EQ(hit.point.z, -0.5f);
  EXPECT_EQ(hit.normal, Vector3(0, 0, -1));
  EXPECT_EQ(hit.collider, w.ChunkOf({0, 0, 0})->meshCollider);
  // The touched cell in front of the face, as the tools compute it.
  EXPECT_EQ(MeshBuilder::RoundToVoxelGrid(hit.point + hit.normal * 0.5f), Vector3(0, 0, -1));

  w.b().AddVoxel({0, 0, -1}, true);
  ASSERT_TRUE(w.scene->physics().Raycast(ray, hit, 100));
  EXPECT_FLOAT_EQ(hit.point.z, -1.5f);
  w.b().AddVoxel({0, 0, -8}, true);  // first voxel of the chunk at -14
  ASSERT_TRUE(w.scene->physics().Raycast(ray, hit, 100));
  EXPECT_FLOAT_EQ(hit.point.z, -8.5f);
  w.b().RemoveVoxel({0, 0, -8});
  w.b().RemoveVoxel({0, 0, -1});
  ASSERT_TRUE(w.scene->physics().Raycast(ray, hit, 100));
  EXPECT_FLOAT_EQ(hit.point.z, -0.5f);
  w.b().RemoveVoxel({0, 0, 0});
  EXPECT_FALSE(w.scene->physics().Raycast(ray, hit, 100));
}

// Meshes handed to a callback: the exports' requests.
struct Delivery {
  int calls = 0;
  std::shared_ptr<Mesh> mesh;
  std::vector<Color> colors;
  Chunk::MeshCallback Callback() {
    return [this](std::shared_ptr<Mesh> m, std::vector<Color> c) {
      ++calls;
      mesh = std::move(m);
      colors = std::move(c);
    };
  }
};

// The per-chunk export mesh of the chunk holding p.
MeshPtr ExportMeshAt(World& w, Vector3 p) {
  Delivery d;
  w.ChunkOf(p)->RecalculatePerfectMesh(d.Callback(), false);
  return d.mesh;
}

// The export mesh's ambient factors come from the edge flags alone.
TEST(SurfaceMesher, ExportEdgeNeighbourShadesTheCornersBesideIt) {
  World w;
  w.b().AddVoxel({0, 0, 0}, true);
  w.b().AddVoxel({1, 1, 0}, true);
  const MeshPtr mesh = ExportMeshAt(w, {0, 0, 0});
  const Mesh& m = *mesh;
  ASSERT_EQ(m.vertices.size(), 48u);
  // The first voxel's 24 vertices: dark exactly at (+, +, *).
  for (size_t i = 0; i < 24; ++i) {
    Vector3 v = m.vertices[i];
    bool dark = v.x > 0 && v.y > 0;
    EXPECT_EQ(m.uv[i].x, dark ? 0.0f : 1.0f) << i << " at " << v.x << " " << v.y << " " << v.z;
  }
}

TEST(SurfaceMesher, ExportCoincidentVertexPassFollowsIndexOrder) {
  World w(14);
  w.b().AddVoxel({0, 0, 7}, true);  // A
  w.b().AddVoxel({1, 0, 7}, true);  // B
  w.b().AddVoxel({1, 1, 8}, true);  // C, in the next chunk along z
  ASSERT_NE(w.ChunkOf({0, 0, 7}), w.ChunkOf({1, 1, 8}));
  const MeshPtr mesh = ExportMeshAt(w, {0, 0, 7});
  const Mesh& m = *mesh;
  std::vector<size_t> group;
  for (size_t i = 0; i < m.vertices.size(); ++i)
    if (m.vertices[i] == Vector3(0.5f, 0.5f, 7.5f)) group.push_back(i);
  // A: up 0-3, down, left, forward 12-15 (right is shut by B); B: up 20-23, down, right,
  // forward 32-35 (left is shut by A).
  ASSERT_EQ(group, (std::vector<size_t>{0, 12, 22, 33}));
  EXPECT_EQ(m.uv[0], Vector2(0, 0)) << "A's up corner darkens from B's";
  EXPECT_EQ(m.uv[12], Vector2(1, 1)) << "A's forward corner came before the first dark one";
  EXPECT_EQ(m.uv[22], Vector2(0, 0));
  EXPECT_EQ(m.uv[33], Vector2(0, 0));
}

// Every vertex samples the centre of its colour's texel, so that a reader's linear filtering
// never mixes a voxel's colour with its neighbour's in the strip.
TEST(SurfaceMesher, WholeModelRequestUsesTheColourStrip) {
  const Color red(1, 0, 0, 1), blue(0, 0, 1, 1), green(0, 1, 0, 1);
  struct Case {
    const char* name;
    std::vector<Color> voxels;
    std::vector<Color> palette;
    std::vector<float> u;  // per voxel
  };
  const Case cases[] = {
      {"one colour", {red}, {red}, {0.5f}},
      {"repeated colour", {red, blue, red}, {red, blue}, {0.25f, 0.75f, 0.25f}},
      {"three colours", {red, blue, green}, {red, blue, green}, {1.0f / 6, 0.5f, 5.0f / 6}},
      {"alpha counts",
       {Voxel::kDefaultColor, Color(0.8f, 0.8f, 0.8f, 1)},
       {Voxel::kDefaultColor, Color(0.8f, 0.8f, 0.8f, 1)},
       {0.25f, 0.75f}},
  };
  for (const Case& c : cases) {
    World w;
    // Apart, so every voxel has six faces; the last lies in another chunk.
    for (size_t i = 0; i < c.voxels.size(); ++i)
      w.b().AddVoxel({i + 1 == c.voxels.size() ? 40.0f : 2.0f * i, 0, 0}, c.voxels[i], true);
    Chunk* first = &*w.b().chunks.begin();
    const MeshSourcePtr shown = first->meshFilter->source;
    int builds = first->rebuildCount();
    Delivery d;
    first->RecalculatePerfectMesh(d.Callback(), true);
    ASSERT_EQ(d.calls, 1) << c.name;
    EXPECT_EQ(d.colors, c.palette) << c.name;
    ASSERT_EQ(d.mesh->vertices.size(), 24 * c.voxels.size()) << c.name;
    EXPECT_TRUE(d.mesh->colors.empty()) << c.name;
    EXPECT_EQ(d.mesh->normals.size(), d.mesh->vertices.size()) << c.name;
    for (size_t i = 0; i < d.mesh->uv.size(); ++i) {
      EXPECT_FLOAT_EQ(d.mesh->uv[i].x, c.u[i / 24]) << c.name;
      EXPECT_EQ(d.mesh->uv[i].y, 0.5f) << c.name;
    }
    EXPECT_EQ(first->meshFilter->source, shown) << "a request leaves the shown mesh alone";
    EXPECT_EQ(first->rebuildCount(), builds);
  }
}

// Past one row of 4096 colours the strip wraps into rows: colour 4096 opens the second.
TEST(SurfaceMesher, ManyColoursWrapIntoRows) {
  World w;
  {
    MeshBuilder::Batch batch(w.b());
    for (int i = 0; i < 4097; ++i)
      w.b().AddVoxel({2.0f * (i % 64), 0, 2.0f * (i / 64)}, Color(i / 4097.0f, 0, 0, 1), false);
  }
  Delivery d;
  w.b().chunks.begin()->RecalculatePerfectMesh(d.Callback(), true);
  ASSERT_EQ(d.colors.size(), 4097u);
  ASSERT_EQ(d.mesh->uv.size(), 24u * 4097);
  // Input order is chunk by chunk, so find the vertices by their voxel's colour.
  const std::vector<NativeVoxel> voxels = w.b().GetNativeVoxels();
  for (size_t v = 0; v < voxels.size(); ++v) {
    const auto i =
        static_cast<size_t>(std::find(d.colors.begin(), d.colors.end(), voxels[v].color) - d.colors.begin());
    const Vector2 expected((static_cast<float>(i % 4096) + 0.5f) / 4096, i < 4096 ? 0.25f : 0.75f);
    ASSERT_EQ(d.mesh->uv[24 * v], expected) << "voxel " << v << ", colour " << i;
  }
}

TEST(SurfaceMesher, PerChunkRequestKeepsAmbientFactors) {
  World w;
  w.b().AddVoxel({7, 0, 0}, Color::Red(), true);
  w.b().AddVoxel({8, 0, 0}, Color::Blue(), true);
  w.b().AddVoxel({6, 1, 0}, Color::Red(), true);
  Chunk* chunk = w.ChunkOf({7, 0, 0});
  Delivery d;
  chunk->RecalculatePerfectMesh(d.Callback(), false);
  ASSERT_EQ(d.calls, 1);
  EXPECT_EQ(d.colors, std::vector<Color>{Color::Red()});
  const MeshPtr installed = chunk->meshFilter->GetMesh();
  const Mesh& shown = *installed;
  EXPECT_EQ(d.mesh->vertices, shown.vertices);
  EXPECT_TRUE(d.mesh->colors.empty());
  // The edge flags darken the export mesh: (6, 1, 0) is (7, 0, 0)'s upLeft.
  size_t dark = 0;
  for (size_t i = 0; i < d.mesh->vertices.size(); ++i) {
    const Vector3 v = d.mesh->vertices[i];
    dark += d.mesh->uv[i].x == 0.0f;
    if (v.x == 6.5f && v.y == 0.5f) {
      EXPECT_EQ(d.mesh->uv[i].x, 0.0f) << i;
    }
  }
  EXPECT_GT(dark, 0u);

  // Without a callback the request is the editing rebuild.
  int builds = chunk->rebuildCount();
  chunk->RecalculatePerfectMesh(nullptr, false);
  EXPECT_EQ(chunk->rebuildCount(), builds + 1);
}

// Voxels far apart take the general path of the coincident-vertex pass; it must agree with
// the lattice path on the same cluster.
TEST(SurfaceMesher, GeneralPassAgreesWithLatticePass) {
  World w;
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> coord(-4, 4);
  for (int i = 0; i < 300; ++i)
    w.b().AddVoxel(
        {static_cast<float>(coord(rng)), static_cast<float>(coord(rng)), static_cast<float>(coord(rng))},
        true);
  std::vector<MeshVoxel> cluster;
  for (const NativeVoxel& v : w.b().GetNativeVoxels())
    cluster.push_back({v.position, v.color, v.GetDirections()});
  std::vector<MeshVoxel> spread = cluster;
  spread.push_back({{3000, -3000, 3000}, Color::Red(), Directions::FromBits(Directions::kAllMask)});
  SurfaceMesher mesher;
  std::shared_ptr<Mesh> a = mesher.Build(cluster, SurfaceMesher::Mode::kExport);
  std::shared_ptr<Mesh> b = mesher.Build(spread, SurfaceMesher::Mode::kExport);
  ASSERT_EQ(b->uv.size(), a->uv.size() + 24);
  EXPECT_EQ(std::vector<Vector2>(b->uv.begin(), b->uv.begin() + a->uv.size()), a->uv);
  size_t dark = 0;
  for (const Vector2& uv : a->uv) dark += uv.x == 0;
  EXPECT_GT(dark, 0u);
}

}  // namespace
}  // namespace vw
