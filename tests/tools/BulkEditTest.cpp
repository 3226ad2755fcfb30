// The box edits and chunk restores settle neighbour flags once for the whole edit; the model
// they leave must be the very one that the same cells edited one by one leave.
#include <gtest/gtest.h>

#include <functional>

#include "tools/EditingWorld.h"

namespace vw {
namespace {

using test::EditingWorld;
using test::ModelState;

std::vector<Vector3> ChunkOrder(const MeshBuilder& b) {
  std::vector<Vector3> out;
  for (const Chunk& c : b.chunks) out.push_back(c.position);
  return out;
}

// The reference: each cell of the box with its own bookkeeping, x outermost, then each chunk
// of the box rebuilt.
void OneByOne(MeshBuilder& b, Vector3 lo, Vector3 hi, bool fill) {
  MeshBuilder::Batch batch(b);
  for (float x = std::min(lo.x, hi.x); x <= std::max(lo.x, hi.x); ++x)
    for (float y = std::min(lo.y, hi.y); y <= std::max(lo.y, hi.y); ++y)
      for (float z = std::min(lo.z, hi.z); z <= std::max(lo.z, hi.z); ++z) {
        if (fill) {
          b.AddVoxel({x, y, z}, false);
          b.FindChunk({x, y, z})->RecalculateMesh();
        } else if (Chunk* c = b.FindChunk({x, y, z})) {
          c->RemoveVoxel({x, y, z}, true);
        }
      }
}

TEST(BulkEdit, BoxEditsLeaveTheModelOfOneByOneEdits) {
  const Color red{1, 0, 0, 1};
  struct Case {
    const char* name;
    std::function<void(EditingWorld&)> setUp;
    Vector3 a, b;
    bool fill;
  };
  auto scattered = [red](EditingWorld& w) {
    w.Box({-9, -1, -2}, {9, -1, 2}, red);  // a floor under the box, across three chunks
    w.Box({3, 0, 0}, {3, 3, 0}, red);      // a pillar inside
    w.b().AddVoxel({-6, 2, 3}, true);      // next to a face of the box
    w.b().AddVoxel({7, 4, -3}, true);      // next to an edge
  };
  const Case cases[] = {
      {"fill on an empty world across chunks", [](EditingWorld&) {}, {-8, 0, -2}, {8, 3, 2}, true},
      {"fill around voxels", scattered, {-5, 0, -2}, {8, 3, 2}, true},
      {"fill with corners reversed", scattered, {8, 3, 2}, {-5, 0, -2}, true},
      {"unfill part of a model", scattered, {-6, -1, -1}, {4, 2, 1}, false},
      {"unfill that empties chunks", scattered, {-30, -5, -30}, {6, 5, 30}, false},
  };
  for (const Case& c : cases) {
    EditingWorld bulk, reference;
    c.setUp(bulk);
    c.setUp(reference);
    if (c.fill)
      bulk.b().AddVoxels(c.a, c.b);
    else
      bulk.b().RemoveVoxels(c.a, c.b);
    OneByOne(reference.b(), c.a, c.b, c.fill);
    EXPECT_EQ(bulk.State(), reference.State()) << c.name;
    EXPECT_EQ(ChunkOrder(bulk.b()), ChunkOrder(reference.b())) << c.name;
  }
}

TEST(BulkEdit, SetDataLeavesTheModelOfOneByOneEdits) {
  EditingWorld bulk, reference;
  for (EditingWorld* w : {&bulk, &reference}) {
    w->Box({-3, 0, 0}, {10, 1, 1}, Voxel::kDefaultColor);  // chunks 0 and 14
    w->b().AddVoxel({0, 0, -8}, true);                     // chunk (0, 0, -14), touching chunk 0
  }
  // Chunk 0 takes new content: some cells kept, some emptied, some filled.
  std::vector<VoxelData> content;
  for (float x = -7; x <= 2; ++x) content.push_back(VoxelData({x, 0, -7}, {0.5f, 0.5f, 0.5f, 1}));
  content.push_back(VoxelData({7, 1, 1}, {1, 0, 0, 1}));
  bulk.b().FindChunk({0, 0, 0})->SetData(ChunkData(Vector3(0, 0, 0), content, false));
  {
    MeshBuilder::Batch batch(reference.b());
    Chunk* c = reference.b().FindChunk({0, 0, 0});
    std::vector<Vector3> old;
    for (const Voxel& v : c->voxels) old.push_back(v.position);
    for (const VoxelData& v : content) {
      c->AddVoxel(v.position(), v.color(), true);
      c->PaintVoxel(v.position(), v.color(), true);
    }
    for (Vector3 p : old)
      if (std::find_if(content.begin(), content.end(),
                       [&](const VoxelData& v) { return v.position() == p; }) == content.end())
        c->RemoveVoxel(p, true);
  }
  // Same voxels and flags; list order differs in the reference, so compare as sets.
  auto sorted = [](ModelState s) {
    for (auto& [key, chunk] : s.chunks)
      std::sort(chunk.voxels.begin(), chunk.voxels.end(), [](const auto& a, const auto& b) {
        return std::tie(a.position.x, a.position.y, a.position.z) <
               std::tie(b.position.x, b.position.y, b.position.z);
      });
    return s;
  };
  EXPECT_EQ(sorted(bulk.State()), sorted(reference.State()));
}

// The cell-list edits of the selection and face tools against the same cells edited one
// by one in list order: removals first, then placements (a recolour where a voxel is).
TEST(BulkEdit, CellEditsLeaveTheModelOfOneByOneEdits) {
  const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  using Cell = MeshBuilder::Cell;
  auto model = [red](EditingWorld& w) {
    w.Box({3, 0, 0}, {10, 2, 1}, red);     // across the border of chunks 0 and 14
    w.Box({-2, -1, -2}, {1, -1, 2}, red);  // a floor in chunk 0
    w.b().AddVoxel({20, 5, 0}, true);      // alone in chunk (14, 0, 0)
  };
  struct Case {
    const char* name;
    std::vector<Vector3> removed;
    std::vector<Cell> placed;
    std::vector<Vector3> thenRemoved = {};  // a second edit, after the first has settled
  };
  std::vector<Vector3> row;
  std::vector<Cell> movedRow;
  std::vector<Cell> block;
  for (Vector3 p : test::BoxCells({-12, 0, -12}, {-10, 2, -10})) block.push_back({p, blue});
  for (float x = 3; x <= 10; ++x) {
    row.push_back({x, 1, 0});
    movedRow.push_back({{x + 4, 1, 0}, blue});  // lands partly on voxels, partly in the air
  }
  const Case cases[] = {
      {"remove across a chunk border", row, {}},
      {"remove the last voxel of a chunk, and empty cells", {{20, 5, 0}, {20, 6, 0}, {0, 9, 0}}, {}},
      {"place in empty cells, next to voxels and in new chunks",
       {},
       {{{2, 0, 0}, blue}, {{0, 0, 0}, blue}, {{-8, 0, 0}, blue}, {{30, 30, 30}, blue}}},
      {"place over voxels recolours them", {}, {{{3, 0, 0}, blue}, {{4, 0, 0}, red}}},
      {"a cell placed twice keeps its last colour", {}, {{{0, 5, 0}, blue}, {{0, 5, 0}, red}}},
      {"a move: out of its cells, into the next ones", row, movedRow},
      {"positions off the grid are skipped", {{3.5f, 0, 0}}, {{{0.5f, 9, 0}, blue}}},
      // The chunk must still know its voxels with open faces, or its surface goes undrawn.
      {"a block placed in a new chunk, then two of its corners taken",
       {},
       block,
       {{-12, 0, -12}, {-10, 2, -10}}},
  };
  for (const Case& c : cases) {
    EditingWorld bulk, reference;
    model(bulk);
    model(reference);
    bulk.b().EditCells(c.removed, c.placed);
    if (!c.thenRemoved.empty()) bulk.b().EditCells(c.thenRemoved, {});
    {
      MeshBuilder::Batch batch(reference.b());
      for (Vector3 p : c.removed)
        if (MeshBuilder::IsBulkCell(p)) reference.b().RemoveVoxel(p);
      for (const Cell& p : c.placed) {
        if (!MeshBuilder::IsBulkCell(p.position)) continue;
        if (reference.b().HasVoxel(p.position))
          reference.b().PaintVoxel(p.position, p.color);
        else
          reference.b().AddVoxel(p.position, p.color, true);
      }
    }
    for (Vector3 p : c.thenRemoved) reference.b().RemoveVoxel(p);
    EXPECT_EQ(bulk.State(), reference.State()) << c.name;
    EXPECT_EQ(ChunkOrder(bulk.b()), ChunkOrder(reference.b())) << c.name;
  }
}

}  // namespace
}  // namespace vw
