// A batch must end with exactly the meshes that the same edits leave one by one.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/Collider.h"
#include "world/MeshBuilder.h"
#include "world/WorldFixture.h"
#include "world/WorldListener.h"

namespace vw {
namespace {

using test::World;

// Every chunk's mesh is what a rebuild from its voxels gives now: nothing was left stale,
// corner darkening included.
void ExpectNothingStale(World& w) {
  for (Chunk* c : w.Chunks()) {
    SCOPED_TRACE(testing::Message() << "chunk at " << c->position.x << " " << c->position.y << " "
                                    << c->position.z);
    const MeshPtr installed = c->meshFilter->GetMesh();
    ASSERT_TRUE(installed);
    std::shared_ptr<Mesh> fresh = w.b().BuildSurface(c->voxels, SurfaceMesher::Mode::kEditing);
    const Mesh& shown = *installed;
    EXPECT_EQ(fresh->vertices, shown.vertices);
    EXPECT_EQ(fresh->GetTriangles(), shown.GetTriangles());
    EXPECT_EQ(fresh->uv, shown.uv);
    EXPECT_EQ(fresh->colors, shown.colors);
    // What the chunk tells of its mesh without making it.
    const MeshSource& kept = *c->meshFilter->source;
    ASSERT_EQ(kept.Empty(), fresh->TriangleIndexCount() == 0);
    if (!kept.Empty()) {
      EXPECT_EQ(kept.GetBounds().center, fresh->GetBounds().center);
      EXPECT_EQ(kept.GetBounds().extents, fresh->GetBounds().extents);
    }
  }
}

void ExpectSameWorlds(World& a, World& b) {
  std::vector<Chunk*> ca = a.Chunks(), cb = b.Chunks();
  ASSERT_EQ(ca.size(), cb.size());
  for (size_t i = 0; i < ca.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "chunk " << i << " at " << ca[i]->position.x << " "
                                    << ca[i]->position.y << " " << ca[i]->position.z);
    ASSERT_EQ(ca[i]->position, cb[i]->position);
    const MeshPtr pa = ca[i]->meshFilter->GetMesh(), pb = cb[i]->meshFilter->GetMesh();
    ASSERT_TRUE(pa && pb);
    const Mesh& ma = *pa;
    const Mesh& mb = *pb;
    EXPECT_EQ(ma.vertices, mb.vertices);
    EXPECT_EQ(ma.GetTriangles(), mb.GetTriangles());
    EXPECT_EQ(ma.uv, mb.uv);
    EXPECT_EQ(ma.colors, mb.colors);
    EXPECT_EQ(ca[i]->meshCollider->sharedSource(), ca[i]->meshFilter->source);
    EXPECT_EQ(cb[i]->meshCollider->sharedSource(), cb[i]->meshFilter->source);
  }
  ExpectNothingStale(a);
  ExpectNothingStale(b);
}

enum class Op { kAdd, kAddColored, kRemove, kPaint };
struct Edit {
  Op op;
  Vector3 p;
  Color c;
};

// Random single-voxel edits in a small region around chunk borders (x, y, z in -9..9 spans
// the chunks at -14, 0 and 14), so chunks appear, vanish and refill freed places.
std::vector<Edit> RandomEdits(unsigned seed, int count) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> coord(-9, 9), kind(0, 9), channel(0, 4);
  std::vector<Edit> edits;
  for (int i = 0; i < count; ++i) {
    Vector3 p(static_cast<float>(coord(rng)), static_cast<float>(coord(rng)), static_cast<float>(coord(rng)));
    Color c(channel(rng) * 0.25f, channel(rng) * 0.25f, channel(rng) * 0.25f, 1);
    int k = kind(rng);
    Op op = k < 4 ? Op::kAdd : k < 6 ? Op::kAddColored : k < 9 ? Op::kRemove : Op::kPaint;
    edits.push_back({op, p, c});
  }
  return edits;
}

void Apply(MeshBuilder& b, const Edit& e) {
  switch (e.op) {
    case Op::kAdd:
      b.AddVoxel(e.p, true);
      break;
    case Op::kAddColored:
      b.AddVoxel(e.p, e.c, true);
      break;
    case Op::kRemove:
      b.RemoveVoxel(e.p);
      break;
    case Op::kPaint:
      b.PaintVoxel(e.p, e.c);
      break;
  }
}

TEST(Batch, RandomEditsEndWithTheOneByOneMeshes) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::vector<Edit> edits = RandomEdits(seed, 3000);
    World oneByOne, batched;
    for (const Edit& e : edits) Apply(oneByOne.b(), e);
    {
      MeshBuilder::Batch batch(batched.b());
      for (size_t i = 0; i < edits.size(); ++i) {
        // Nested batches inside the outer one change nothing.
        if (i % 100 == 0) {
          MeshBuilder::Batch inner(batched.b());
          Apply(batched.b(), edits[i]);
        } else {
          Apply(batched.b(), edits[i]);
        }
      }
    }
    ASSERT_GT(oneByOne.b().VoxelCount(), 0);
    ExpectSameWorlds(oneByOne, batched);
    for (Chunk* c : batched.Chunks()) EXPECT_LE(c->rebuildCount(), 1);
  }
}

// Flags are answered from the chunks' cell tables, their halos and their cached adjacent
// chunks; they must match plain world lookups however chunks come and go, with chunk sizes
// whose odd spans are one or three cells wide, and while a placeholder voxel (kept off the
// tables) exists for a while.
TEST(Batch, RandomEditsKeepEveryFlagCurrent) {
  for (int chunkSize : {15, 4, 2})
    for (bool placeholder : {false, true}) {
      SCOPED_TRACE(testing::Message() << "chunk size " << chunkSize << " placeholder " << placeholder);
      World w(chunkSize);
      Chunk* held = placeholder ? &w.b().AddChunk({3, 3, 3}, false) : nullptr;
      std::vector<Edit> edits = RandomEdits(7, 1500);
      for (size_t i = 0; i < edits.size(); ++i) {
        Apply(w.b(), edits[i]);
        if (held && i == 700) {
          held->RemoveVoxel(Voxel::kPlaceholderPosition, true);
          held = nullptr;
        }
        if (i % 100 != 99) continue;
        for (Chunk* c : w.Chunks())
          for (const Voxel& v : c->voxels)
            for (int d = 0; d < kDirectionCount; ++d)
              ASSERT_EQ(v.directions[d], w.b().HasVoxel(v.position + DirectionOffset(d)) != (d < kUpFront))
                  << "edit " << i << " voxel " << v.position.x << " " << v.position.y << " " << v.position.z
                  << " direction " << d;
      }
    }
}

// The box edits of the tools: single voxels without rebuilds, then each touched chunk once.
TEST(Batch, BoxWithoutRebuildsThenEachTouchedChunk) {
  auto fill = [](MeshBuilder& b, bool add) {
    std::vector<Vector3> touched;
    for (int x = -10; x <= 12; ++x)
      for (int y = -3; y <= 9; ++y)
        for (int z = -16; z <= 1; ++z) {
          Vector3 p(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
          Vector3 c = b.RoundToChunkGrid(p);
          if (std::find(touched.begin(), touched.end(), c) == touched.end()) touched.push_back(c);
          if (add) {
            b.AddVoxel(p, false);
          } else if (Chunk* chunk = b.FindChunk(p)) {
            chunk->RemoveVoxel(p, false);
          }
        }
    for (Vector3 c : touched)
      if (Chunk* chunk = b.FindChunk(c)) chunk->RecalculateMesh();
  };
  World oneByOne, batched;
  // Some voxels around and inside the box beforehand, in colours, so borders show.
  for (World* w : {&oneByOne, &batched})
    for (int i = -14; i <= 16; i += 3) w->b().AddVoxel({static_cast<float>(i), 4, -1}, Color::Red(), true);

  fill(oneByOne.b(), true);
  {
    MeshBuilder::Batch batch(batched.b());
    fill(batched.b(), true);
  }
  ExpectSameWorlds(oneByOne, batched);

  // Emptying a part of it again drops whole chunks.
  auto unfill = [](MeshBuilder& b) {
    std::vector<Vector3> touched;
    for (int x = -7; x <= 12; ++x)
      for (int y = -3; y <= 9; ++y)
        for (int z = -16; z <= 1; ++z) {
          Vector3 p(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
          if (Chunk* chunk = b.FindChunk(p)) {
            chunk->RemoveVoxel(p, false);
            Vector3 c = b.RoundToChunkGrid(p);
            if (std::find(touched.begin(), touched.end(), c) == touched.end()) touched.push_back(c);
          }
        }
    for (Vector3 c : touched)
      if (Chunk* chunk = b.FindChunk(c)) chunk->RecalculateMesh();
  };
  size_t chunksBefore = oneByOne.b().chunks.size();
  unfill(oneByOne.b());
  {
    MeshBuilder::Batch batch(batched.b());
    unfill(batched.b());
  }
  EXPECT_LT(oneByOne.b().chunks.size(), chunksBefore);
  ExpectSameWorlds(oneByOne, batched);
}

// The world hears of the same chunks in the same order.
struct Notices : WorldListener {
  std::vector<std::pair<Vector3, bool>> heard;
  void WorldBegan(MeshBuilder&) override {}
  void ChunkChanging(Vector3 p, const Chunk* chunk) override { heard.emplace_back(p, chunk != nullptr); }
};

// Voxels in random order (repeated cells, cells already taken, new chunks, positions off the
// grid) added in bulk leave the world that adding them one by one leaves, also while a
// placeholder voxel sits off the tables.
TEST(Batch, BulkAdditionsLeaveTheOneByOneWorld) {
  for (bool placeholder : {false, true}) {
    SCOPED_TRACE(testing::Message() << "placeholder " << placeholder);
    World oneByOne, bulk;
    Notices heardOneByOne, heardBulk;
    for (World* w : {&oneByOne, &bulk}) {
      for (int i = -14; i <= 16; i += 3) w->b().AddVoxel({static_cast<float>(i), 4, -1}, Color::Red(), true);
      if (placeholder) w->b().AddChunk({40, 0, 0}, false);
    }
    oneByOne.b().listener = &heardOneByOne;
    bulk.b().listener = &heardBulk;
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> coord(-12, 12), channel(0, 4);
    std::vector<std::pair<Vector3, Color>> adds;
    for (int i = 0; i < 2500; ++i) {
      Vector3 p(static_cast<float>(coord(rng)), static_cast<float>(coord(rng)),
                static_cast<float>(coord(rng)));
      if (i % 500 == 7) p.x += 0.25f;
      adds.emplace_back(p, Color(channel(rng) * 0.25f, channel(rng) * 0.25f, 0.5f, 1));
    }
    {
      MeshBuilder::Batch batch(oneByOne.b());
      for (const auto& [p, c] : adds) oneByOne.b().AddVoxel(p, c, true);
    }
    {
      MeshBuilder::Bulk add(bulk.b());
      for (const auto& [p, c] : adds) add.Add(p, c);
    }
    ExpectSameWorlds(oneByOne, bulk);
    std::vector<Chunk*> ca = oneByOne.Chunks(), cb = bulk.Chunks();
    for (size_t i = 0; i < ca.size() && i < cb.size(); ++i) EXPECT_EQ(ca[i]->GetData(), cb[i]->GetData());
    EXPECT_EQ(heardOneByOne.heard, heardBulk.heard);
    oneByOne.b().listener = bulk.b().listener = nullptr;
  }
}

// Hundreds of chunks rebuilt at the end of one batch are meshed side by side where their
// tables answer every lookup, and one by one where a voxel lies off its table.
TEST(Batch, ManyChunksAtOnceGetTheOneByOneMeshes) {
  for (bool offTable : {false, true}) {
    SCOPED_TRACE(testing::Message() << "a voxel off its table " << offTable);
    World oneByOne, bulk;
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> coord(-60, 60), channel(0, 4);
    std::vector<std::pair<Vector3, Color>> adds;
    for (int i = 0; i < 6000; ++i)
      adds.emplace_back(Vector3(static_cast<float>(coord(rng)), static_cast<float>(coord(rng)),
                                static_cast<float>(coord(rng))),
                        Color(channel(rng) * 0.25f, 0.5f, channel(rng) * 0.25f, 1));
    if (offTable) adds.emplace_back(Vector3(3.5f, 0, 0), Color::Red());
    for (const auto& [p, c] : adds) oneByOne.b().AddVoxel(p, c, true);
    {
      MeshBuilder::Bulk add(bulk.b());
      for (const auto& [p, c] : adds) add.Add(p, c);
    }
    ASSERT_GT(bulk.Chunks().size(), 300u);
    ExpectSameWorlds(oneByOne, bulk);
    for (Chunk* c : bulk.Chunks()) EXPECT_EQ(c->rebuildCount(), 1);
  }
}

// Floods search the cell tables unless a voxel of the world lies off them (a placeholder
// here), where they search by position; both must paint the same voxels and tell the world
// of the same chunks in the same order.
TEST(Batch, FloodsOnTheTablesPaintWhatThePositionSearchPaints) {
  World tables, positions;
  Notices heardTables, heardPositions;
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> coord(-12, 12), channel(0, 2);
  std::vector<std::pair<Vector3, Color>> adds;
  for (int i = 0; i < 9000; ++i)
    adds.emplace_back(Vector3(static_cast<float>(coord(rng)), static_cast<float>(coord(rng)),
                              static_cast<float>(coord(rng))),
                      Color(0.5f, channel(rng) * 0.5f, 0.5f, 1));
  for (World* w : {&tables, &positions}) {
    MeshBuilder::Batch batch(w->b());
    for (const auto& [p, c] : adds) w->b().AddVoxel(p, c, true);
  }
  positions.b().AddChunk({40, 0, 0}, false);
  tables.b().listener = &heardTables;
  positions.b().listener = &heardPositions;
  for (int i = 0; i < 12; ++i) {
    const Vector3 seed = adds[static_cast<size_t>(i) * 700].first;
    const Color paint(0.1f * static_cast<float>(i), 0.3f, 0.9f, 1);
    for (World* w : {&tables, &positions}) {
      if (i < 10)  // by colour first: a plain flood paints the whole of its region alike
        w->b().PaintVoxelsByColor(seed, paint);
      else
        w->b().PaintVoxels(seed, paint);
    }
  }
  std::vector<Chunk*> ct = tables.Chunks(), cp = positions.Chunks();
  ASSERT_EQ(ct.size() + 1, cp.size());
  for (size_t i = 0; i < ct.size(); ++i) EXPECT_EQ(ct[i]->GetData(), cp[i]->GetData());
  EXPECT_GT(heardTables.heard.size(), 12u);
  EXPECT_EQ(heardTables.heard, heardPositions.heard);
  for (Chunk* c : ct)  // painted chunks were rebuilt
    EXPECT_EQ(c->meshFilter->GetMesh()->colors,
              tables.b().BuildSurface(c->voxels, SurfaceMesher::Mode::kEditing)->colors);
  tables.b().listener = positions.b().listener = nullptr;
}

// Box edits and replaced chunks (the way the undo history goes back) reach every chunk whose
// corner darkening they change, across the chunks' faces, edges and corners.
TEST(Batch, BoxEditsAndReplacedChunksLeaveNothingStale) {
  World w;
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> coord(-9, 9), extent(0, 3), kind(0, 2);
  auto cell = [&] {
    return Vector3(static_cast<float>(coord(rng)), static_cast<float>(coord(rng)),
                   static_cast<float>(coord(rng)));
  };
  std::vector<ChunkData> saved;
  for (int i = 0; i < 300; ++i) {
    SCOPED_TRACE(testing::Message() << "step " << i);
    const Vector3 a = cell();
    const Vector3 b = a + Vector3(static_cast<float>(extent(rng)), static_cast<float>(extent(rng)),
                                  static_cast<float>(extent(rng)));
    switch (kind(rng)) {
      case 0:
        w.b().AddVoxels(a, b);
        break;
      case 1:
        w.b().RemoveVoxels(a, b);
        break;
      default:
        if (saved.empty()) break;
        const ChunkData& record = saved[rng() % saved.size()];
        if (Chunk* chunk = w.b().chunks.Find(record.position())) chunk->SetData(record);
        break;
    }
    if (i % 10 == 0)
      for (Chunk* c : w.Chunks()) saved.push_back(c->GetData());
    ExpectNothingStale(w);
    if (HasFailure()) return;
  }
  EXPECT_GT(w.b().VoxelCount(), 0);
}

}  // namespace
}  // namespace vw
