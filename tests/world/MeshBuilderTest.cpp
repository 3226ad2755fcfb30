/*
 * Checks the world's editing interface: rounding to the voxel and chunk grids, adding, painting
 * and removing voxels, the life of chunks and their scene objects, and the reports to a listener.
 * Most tests start a scene through the fixture, edit through the builder, then read back chunks,
 * meshes and counts. A position is first rounded to a chunk position, which finds or creates the
 * chunk, and the voxel is then looked up in that chunk. The fixture asks for chunk size 15, which
 * becomes 14 when the scene begins, and the chunk positions expected here rest on that.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <tuple>
#include <vector>

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Rendering.h"
#include "world/MeshBuilder.h"
#include "world/WorldFixture.h"

namespace vw {
namespace {

using test::World;

// One rounding example for the tables below; the name is printed when the example fails.
struct RoundCase {
  const char* name;
  Vector3 in, out;
};

// Ties go to the even neighbour, so 2.5 gives 2 while 3.5 gives 4. Rounding halves away from zero
// would give 3 for the first and move voxels placed on a tie.
TEST(MeshBuilder, RoundToVoxelGridHalvesToEven) {
  const RoundCase cases[] = {
      {"halves", {2.5f, -2.5f, 3.5f}, {2, -2, 4}},
      {"near halves", {0.49f, 0.51f, -0.51f}, {0, 1, -1}},
      {"minus half", {-0.5f, 1.5f, -1.5f}, {0, 2, -2}},
  };
  for (const auto& c : cases) {
    Vector3 r = MeshBuilder::RoundToVoxelGrid(c.in);
    EXPECT_EQ(r, c.out) << c.name;
    // Negative zero compares equal to zero, so the comparison above cannot tell them apart and the
    // sign bit is tested too.
    EXPECT_FALSE(std::signbit(r.x)) << c.name << ": -0.5 rounds to +0";
  }
}

// Chunk positions are multiples of 14, with ties going to the even multiple. 21 / 14 = 1.5 and 35
// / 14 = 2.5 both round to 2, so chunk 28 takes the 15 cells 21 to 35, while chunk 14 is left with
// the 13 cells 8 to 20. The input is not rounded to a voxel first: -7.2 / 14 is about -0.51 and
// gives -14, whereas the cell -7 belongs to chunk 0.
TEST(MeshBuilder, RoundToChunkGridWithSize14) {
  World w;
  ASSERT_EQ(w.b().chunkSize, 14);
  const RoundCase cases[] = {
      {"span edges of chunk 0 and 14", {7, -7, 8}, {0, 0, 14}},
      {"wide chunks at even multiples", {21, 35, -21}, {28, 28, -28}},
      {"narrow chunk -14", {-20, -8, 20}, {-14, -14, 14}},
      {"off-grid inputs", {3.4f, -7.2f, 6.9f}, {0, -14, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(w.b().RoundToChunkGrid(c.in), c.out) << c.name;
}

// Whole-number lookups take an integer shortcut; it must agree with the rounding everywhere.
TEST(MeshBuilder, ChunkLookupAgreesWithRounding) {
  // Even sizes have ties at whole-number cells, such as 7 for size 14, and odd sizes have none, so
  // both kinds are needed to test the shortcut.
  for (int size : {14, 15, 16, 2}) {
    World w;
    w.b().chunkSize = size;  // set after start on purpose: odd sizes are exercised too
    std::set<std::tuple<float, float, float>> expectedChunks;
    // The range reaches past three chunks on each side of zero, for size 14 from -44 to 44, and so
    // crosses the ties at 7, 21 and 35 with both signs.
    for (int q = -3 * size - 2; q <= 3 * size + 2; ++q) {
      Vector3 p(static_cast<float>(q), static_cast<float>(-q), static_cast<float>(q / 2));
      w.b().AddVoxel(p, false);
      Vector3 c = w.b().RoundToChunkGrid(p);
      expectedChunks.insert({c.x, c.y, c.z});
    }
    // Equal counts show that no chunk was made twice and none at an extra position.
    EXPECT_EQ(w.b().chunks.size(), expectedChunks.size()) << size;
    for (int q = -3 * size - 2; q <= 3 * size + 2; ++q) {
      Vector3 p(static_cast<float>(q), static_cast<float>(-q), static_cast<float>(q / 2));
      Voxel* v = w.b().GetVoxel(p);
      ASSERT_NE(v, nullptr) << size << " " << q;
      // The voxel must also point back to the chunk that the rounding names, not merely be found.
      EXPECT_EQ(v->chunk->position, w.b().RoundToChunkGrid(p)) << size << " " << q;
    }
  }
}

// An odd size is lowered by one as the scene begins, so 15 becomes 14, and even sizes stay. A
// value set later, as in the test above, does not go through this step.
TEST(MeshBuilder, ChunkSizeLoweredToEvenWhenTheSceneBegins) {
  const std::pair<int, int> cases[] = {{15, 14}, {16, 16}, {14, 14}, {17, 16}};
  for (auto [set, effective] : cases) {
    World w(set);
    EXPECT_EQ(w.b().chunkSize, effective) << set;
  }
}

// The builder writes to the very material the fixture handed over, so the influence can be read
// back there: 0 from the start and after DefaultShading, 1 after CustomShading.
TEST(MeshBuilder, ShadingCommandsSetVertexColorInfluence) {
  World w;
  EXPECT_TRUE(w.material->HasProperty("_VertexColorInfluence"));
  EXPECT_EQ(w.material->GetFloat("_VertexColorInfluence"), 0.0f);
  w.b().CustomShading();
  EXPECT_EQ(w.material->GetFloat("_VertexColorInfluence"), 1.0f);
  w.b().DefaultShading();
  EXPECT_EQ(w.material->GetFloat("_VertexColorInfluence"), 0.0f);
}

TEST(MeshBuilder, FirstVoxelCreatesChunkAndBuildsItsMesh) {
  World w;
  EXPECT_EQ(w.b().VoxelCount(), 0);
  Chunk* none = nullptr;
  EXPECT_FALSE(w.b().HasChunk({0, 0, 0}, none));
  w.b().AddVoxel({3, 0, 0}, false);
  Chunk* chunk = nullptr;
  // Any cell of the span finds the chunk, not just the filled one: -7 and 7 are ties that round to
  // chunk 0.
  ASSERT_TRUE(w.b().HasChunk({-7, 7, 0}, chunk));
  EXPECT_EQ(chunk->position, Vector3(0, 0, 0));
  ASSERT_EQ(chunk->voxels.size(), 1u);
  EXPECT_EQ(chunk->voxels.front().position, Vector3(3, 0, 0));
  EXPECT_EQ(chunk->voxels.front().color, Color(0.8f, 0.8f, 0.8f, 0.8f));
  EXPECT_EQ(chunk->voxels.front().chunk, chunk);
  EXPECT_EQ(chunk->rebuildCount(), 1) << "built although recalculate was false";
  // A lone voxel shows six faces of four vertices each, 24 in all.
  EXPECT_EQ(w.MeshAt({3, 0, 0}).vertices.size(), 24u);
  EXPECT_EQ(w.b().VoxelCount(), 1);
}

TEST(MeshBuilder, ChunkSceneObject) {
  World w;
  w.b().AddVoxel({0, 0, 0}, true);
  Chunk* chunk = w.ChunkOf({0, 0, 0});
  ASSERT_NE(chunk, nullptr);
  ASSERT_NE(chunk->meshFilter, nullptr);
  GameObject& object = chunk->meshFilter->gameObject();
  EXPECT_EQ(object.name, "Chunk");
  // With no parent and an identity transform, the mesh's own coordinates are world coordinates.
  EXPECT_EQ(object.transform().parent(), nullptr);
  EXPECT_TRUE(object.transform().IsIdentity());
  ASSERT_NE(object.GetComponent<MeshRenderer>(), nullptr);
  EXPECT_EQ(object.GetComponent<MeshRenderer>()->material(), w.material);
  EXPECT_EQ(object.GetComponent<MeshCollider>(), chunk->meshCollider);
  // Collider and filter share one mesh source, so what is drawn and what rays hit come from the
  // same place.
  EXPECT_EQ(chunk->meshCollider->sharedSource(), chunk->meshFilter->source);
}

TEST(MeshBuilder, AddAtOccupiedCellKeepsTheVoxel) {
  World w;
  const Color red(1, 0, 0, 1);
  w.b().AddVoxel({1, 2, 3}, red, true);
  Voxel* before = w.b().GetVoxel({1, 2, 3});
  w.b().AddVoxel({1, 2, 3}, Color(0, 0, 1, 1), true);
  w.b().AddVoxel({1, 2, 3}, true);
  // The chunk's own method keeps to the same rule as the builder: the first voxel in a cell stays,
  // with its colour.
  w.ChunkOf({1, 2, 3})->AddVoxel({1, 2, 3}, Color(0, 1, 0, 1), true);
  EXPECT_EQ(w.b().GetVoxel({1, 2, 3}), before);
  EXPECT_EQ(before->color, red);
  EXPECT_EQ(w.b().VoxelCount(), 1);
}

TEST(MeshBuilder, LookupsAtEmptyCells) {
  World w;
  w.b().AddVoxel({0, 0, 0}, true);
  EXPECT_EQ(w.b().GetVoxel({1, 0, 0}), nullptr) << "empty cell of an existing chunk";
  EXPECT_FALSE(w.b().HasVoxel({1, 0, 0}));
  EXPECT_EQ(w.b().GetVoxel({100, 0, 0}), nullptr) << "no chunk there";
  EXPECT_FALSE(w.b().HasVoxel({100, 0, 0}));
  EXPECT_TRUE(w.b().HasVoxel({0, 0, 0}));
  EXPECT_TRUE(w.b().HasVoxel({1e-6f, 0, 0})) << "positions equal within the tolerance";
  // Removing or painting where nothing is must change nothing, both in an empty cell of an
  // existing chunk and where there is no chunk.
  w.b().RemoveVoxel({5, 5, 5});
  w.b().RemoveVoxel({100, 0, 0});
  w.b().PaintVoxel({100, 0, 0}, Color::Red());
  EXPECT_EQ(w.b().VoxelCount(), 1);
}

TEST(MeshBuilder, PaintRecoloursAndRebuilds) {
  World w;
  w.b().AddVoxel({0, 0, 0}, true);
  w.b().AddVoxel({1, 0, 0}, true);
  Chunk* chunk = w.ChunkOf({0, 0, 0});
  int builds = chunk->rebuildCount();
  w.b().PaintVoxel({1, 0, 0}, Color::Blue());
  EXPECT_EQ(chunk->rebuildCount(), builds + 1);
  EXPECT_EQ(w.b().GetVoxel({1, 0, 0})->color, Color::Blue());
  const Mesh& m = w.MeshAt({0, 0, 0});
  // Two touching voxels show five faces each, 2 * 5 * 4 = 40 vertices. Colours follow the voxel
  // list, so entries 0 to 19 belong to the first voxel and 20 to 39 to the painted one.
  ASSERT_EQ(m.colors.size(), 40u);
  EXPECT_EQ(m.colors[0], Voxel::kDefaultColor);
  EXPECT_EQ(m.colors[39], Color::Blue());
}

TEST(MeshBuilder, RemovingTheLastVoxelDropsTheChunk) {
  World w;
  w.b().AddVoxel({0, 0, 0}, true);
  Chunk* chunk = w.ChunkOf({0, 0, 0});
  // The object is fetched before the removal, because the chunk that leads to it is dropped by
  // that call.
  GameObject* object = &chunk->meshFilter->gameObject();
  EXPECT_TRUE(chunk->RemoveVoxel({0, 0, 0}, true));
  EXPECT_TRUE(object->IsDestroyed());
  EXPECT_TRUE(w.b().chunks.empty());
  Chunk* found = nullptr;
  EXPECT_FALSE(w.b().HasChunk({0, 0, 0}, found));
  EXPECT_EQ(found, nullptr);
  w.engine.Frame(0.02f);
  EXPECT_EQ(w.scene->Find("Chunk"), nullptr);
  EXPECT_EQ(w.b().VoxelCount(), 0);
}

// The result tells whether a voxel was there to remove. The voxel at the origin stays, so the
// chunk is kept.
TEST(MeshBuilder, ChunkRemoveVoxelReportsWhetherItRemoved) {
  World w;
  w.b().AddVoxel({0, 0, 0}, true);
  w.b().AddVoxel({1, 0, 0}, true);
  Chunk* chunk = w.ChunkOf({0, 0, 0});
  EXPECT_FALSE(chunk->RemoveVoxel({2, 0, 0}, true));
  EXPECT_TRUE(chunk->RemoveVoxel({1, 0, 0}, true));
  EXPECT_EQ(w.b().VoxelCount(), 1);
  EXPECT_EQ(w.b().chunks.size(), 1u);
}

// Places freed by removed chunks are refilled, the most recently freed first.
TEST(MeshBuilder, ChunkSetOrderIsStableWithRefilledPlaces) {
  World w;
  // Steps of 28 are two chunk sizes, so each position is the centre of a chunk of its own.
  auto at = [](int i) { return Vector3(28.0f * i, 0, 0); };
  for (int i = 0; i < 4; ++i) w.b().AddVoxel(at(i), true);  // chunks 0, 28, 56, 84
  w.b().RemoveVoxel(at(1));
  w.b().RemoveVoxel(at(3));
  w.b().AddVoxel(at(4), true);  // takes the place of 84
  w.b().AddVoxel(at(5), true);  // takes the place of 28
  w.b().AddVoxel(at(6), true);  // at the end
  std::vector<float> order;
  for (Chunk* c : w.Chunks()) order.push_back(c->position.x);
  // Place 1 is freed first and place 3 second. The chunk at 112 therefore goes into place 3, the
  // one at 140 into place 1, and 168 is appended, which gives 0, 140, 56, 112, 168.
  EXPECT_EQ(order, (std::vector<float>{0, 28 * 5, 56, 28 * 4, 28 * 6}));

  std::vector<float> flat;
  // Each chunk holds one voxel at its centre, so the flat list must repeat the chunk order.
  for (const NativeVoxel& v : w.b().GetNativeVoxels()) flat.push_back(v.position.x);
  EXPECT_EQ(flat, order);
}

TEST(MeshBuilder, NativeVoxelsChunkByChunkInListOrder) {
  World w;
  w.b().AddVoxel({0, 0, 0}, true);
  w.b().AddVoxel({20, 0, 0}, Color::Red(), true);
  w.b().AddVoxel({0, 1, 0}, true);
  std::vector<NativeVoxel> flat = w.b().GetNativeVoxels();
  ASSERT_EQ(flat.size(), 3u);
  EXPECT_EQ(flat[0].position, Vector3(0, 0, 0));
  // Added last but listed second, since it shares a chunk with the first voxel and the list
  // finishes one chunk before the next.
  EXPECT_EQ(flat[1].position, Vector3(0, 1, 0));
  EXPECT_EQ(flat[2].position, Vector3(20, 0, 0));
  EXPECT_EQ(flat[2].color, Color::Red());
  EXPECT_FALSE(flat[0].up);
  EXPECT_FALSE(flat[1].down);
  EXPECT_TRUE(flat[2].up);
}

TEST(MeshBuilder, PlaceholderChunk) {
  World w;
  Chunk& chunk = w.b().AddChunk({15, 1, 2}, false);
  // 15 / 14 is about 1.07 and rounds to 1, so x becomes 14; 1 and 2 round to 0.
  EXPECT_EQ(chunk.position, Vector3(14, 0, 0));
  ASSERT_EQ(chunk.voxels.size(), 1u);
  EXPECT_EQ(chunk.voxels.front().position, Vector3(999999, 999999, 999999));
  EXPECT_EQ(chunk.voxels.front().color, Color(0, 1, 0, 1));
  EXPECT_TRUE(chunk.HasVoxelLocal({999999, 999999, 999999}));
  EXPECT_FALSE(w.b().HasVoxel({15, 1, 2}));
  EXPECT_EQ(w.MeshAt({15, 1, 2}).vertices.size(), 24u);
}

TEST(MeshBuilder, RecalculateRebuildsEveryChunkOnce) {
  World w;
  w.b().AddVoxel({0, 0, 0}, true);
  w.b().AddVoxel({30, 0, 0}, true);
  std::vector<int> before;
  for (Chunk* c : w.Chunks()) before.push_back(c->rebuildCount());
  w.b().Recalculate();
  std::vector<Chunk*> chunks = w.Chunks();
  // Comparing by index works because no chunk is added or removed between the two lists.
  for (size_t i = 0; i < chunks.size(); ++i) EXPECT_EQ(chunks[i]->rebuildCount(), before[i] + 1);
}

TEST(MeshBuilder, MemoryAccountingCoversTheVoxels) {
  World w;
  EXPECT_GT(w.b().MemoryBytes(), 0u);
  size_t empty = w.b().MemoryBytes();
  for (int x = 0; x < 10; ++x) w.b().AddVoxel({static_cast<float>(x), 0, 0}, false);
  // Only a lower bound: the ten voxels must be counted, while chunks and containers may add more.
  EXPECT_GE(w.b().MemoryBytes(), empty + 10 * sizeof(Voxel));
}

// Records what the world reports: each chunk as it was when reported.
struct Reports : WorldListener {
  // Values are copied, not a chunk pointer, because the chunk changes right after the report.
  struct Report {
    Vector3 chunkPosition;
    bool created;
    size_t voxels;  // the reported chunk's voxels at the time
    Color first;    // its first voxel's colour at the time
  };
  MeshBuilder* began = nullptr;
  int beganCount = 0;
  std::vector<Report> reports;

  void WorldBegan(MeshBuilder& world) override {
    began = &world;
    ++beganCount;
  }
  void ChunkChanging(Vector3 p, const Chunk* chunk) override {
    // A null chunk means that one is about to be made at this position, so there is no voxel to
    // read and zero and a default colour are stored.
    reports.push_back({p, chunk == nullptr, chunk ? chunk->voxels.size() : 0,
                       chunk ? chunk->voxels.front().color : Color()});
  }
};

TEST(MeshBuilder, ListenerHearsOfTheBeginningAndOfEachChunkBeforeItChanges) {
  Engine engine;
  Reports heard;
  engine.RegisterScene(1, "Editing", [&](Scene& s) {
    auto& b = s.CreateGameObject("World").AddComponent<MeshBuilder>();
    b.voxelMaterial = std::make_shared<Material>("Voxel");
    // The listener is set while the scene is being filled, before it begins; attached later, it
    // would miss WorldBegan. The fixture offers no such hook, so the scene is built by hand.
    b.listener = &heard;
  });
  MeshBuilder& b = *engine.LoadScene(1).FindObjectOfType<MeshBuilder>();
  EXPECT_EQ(heard.began, &b);
  EXPECT_EQ(heard.beganCount, 1);

  const Color red(1, 0, 0, 1);
  struct Case {
    const char* name;
    std::function<void()> edit;
    std::vector<Vector3> chunks;   // reported, in order, repeats of the one before left out
    std::vector<Vector3> created;  // of those, the ones reported as about to be made
  };
  // The cases share one world and run in order, each relying on the voxels left by those before.
  // The box covers cells 6, 7 and 8: two in chunk 0, then one that creates chunk 14.
  const Case cases[] = {
      {"first voxel",
       [&] {
         b.AddVoxel({0, 0, 0}, true);
       },
       {{0, 0, 0}},
       {{0, 0, 0}}},
      {"beside it",
       [&] {
         b.AddVoxel({1, 0, 0}, true);
       },
       {{0, 0, 0}},
       {}},
      {"where one is",
       [&] {
         b.AddVoxel({1, 0, 0}, red, true);
       },
       {},
       {}},
      {"paint",
       [&] {
         b.PaintVoxel({0, 0, 0}, red);
       },
       {{0, 0, 0}},
       {}},
      {"paint an empty cell",
       [&] {
         b.PaintVoxel({5, 0, 0}, red);
       },
       {},
       {}},
      {"box into the next chunk",
       [&] {
         b.AddVoxels({6, 0, 0}, {8, 0, 0});
       },
       {{0, 0, 0}, {14, 0, 0}},
       {{14, 0, 0}}},
      {"remove",
       [&] {
         b.RemoveVoxel({1, 0, 0});
       },
       {{0, 0, 0}},
       {}},
      {"remove an empty cell",
       [&] {
         b.RemoveVoxel({2, 0, 0});
       },
       {},
       {}},
  };
  for (const Case& c : cases) {
    // Taken before the edit. A chunk that the edit will create is not found here and gets no
    // entry.
    std::vector<Reports::Report> before;  // of the chunks there already
    for (Vector3 p : c.chunks)
      if (Chunk* chunk = b.chunks.Find(p))
        before.push_back({p, false, chunk->voxels.size(), chunk->voxels.front().color});
    heard.reports.clear();
    c.edit();
    std::vector<Vector3> chunks, created;
    for (const auto& r : heard.reports) {
      // One edit may report a chunk several times in a row, so 0, 0, 14 is reduced to 0, 14.
      // Creations are not reduced: each must be reported once.
      if (chunks.empty() || !(chunks.back() == r.chunkPosition)) chunks.push_back(r.chunkPosition);
      if (r.created) created.push_back(r.chunkPosition);
    }
    EXPECT_EQ(chunks, c.chunks) << c.name;
    EXPECT_EQ(created, c.created) << c.name;
    // The first report of each existing chunk comes before the change.
    for (const Reports::Report& was : before) {
      auto it = std::find_if(heard.reports.begin(), heard.reports.end(),
                             [&](const Reports::Report& r) { return r.chunkPosition == was.chunkPosition; });
      ASSERT_NE(it, heard.reports.end()) << c.name;
      EXPECT_EQ(it->voxels, was.voxels) << c.name;
      // Painting leaves the voxel count as it was, so only the old colour of the first voxel shows
      // that the report came before the change.
      EXPECT_EQ(it->first, was.first) << c.name;
    }
  }
  EXPECT_EQ(heard.beganCount, 1);
}

}  // namespace
}  // namespace vw
