/*
 * Checks the direction flags stored with each voxel and how often chunks rebuild their meshes as
 * voxels come and go. Each test makes its own world, edits it through the builder or a chunk, then
 * reads back flags, rebuild counts or vertex counts. A face flag is true while that side is open,
 * an edge flag while a voxel sits there. With chunk size 14, cells -7 to 7 of an axis belong to
 * chunk 0 and 8 starts chunk 14, so x = 7 and x = 8 make a border pair. Batches delay the rebuilds
 * but not the flags.
 */
#include <gtest/gtest.h>

#include "world/Chunk.h"
#include "world/WorldFixture.h"

namespace vw {
namespace {

using test::World;

constexpr uint16_t kLone = Directions::kFaceMask;  // all sides open, no edge neighbours

// Compares the mask the copy reports with the voxel's own, so a flag lost or swapped in copying
// shows up.
void ExpectNativeMatches(const Voxel& v) {
  NativeVoxel n = v.nativeCopy();
  EXPECT_EQ(n.position, v.position);
  EXPECT_EQ(n.color, v.color);
  EXPECT_EQ(n.GetDirections(), v.directions);
}

TEST(Chunk, LoneVoxelFlags) {
  World w;
  w.b().AddVoxel({0, 0, 0}, true);
  const Voxel& v = *w.b().GetVoxel({0, 0, 0});
  EXPECT_EQ(v.directions.bits(), kLone);
  NativeVoxel n = v.nativeCopy();
  EXPECT_TRUE(n.up && n.down && n.left && n.right && n.forward && n.back);
  EXPECT_FALSE(n.upFront || n.upBack || n.upLeft || n.upRight || n.downFront || n.downBack || n.downLeft ||
               n.downRight);
  ExpectNativeMatches(v);
}

// A native voxel built by hand has its edge flags set too, unlike the copy of a placed voxel,
// whose flags follow its neighbours.
TEST(Chunk, NativeVoxelStartsWithAllFlagsTrue) {
  NativeVoxel n({1, 2, 3}, Color::Red());
  EXPECT_EQ(n.GetDirections().bits(), Directions::kAllMask);
}

// A neighbour at offset i turns exactly flag i: a face flag false, an edge flag true. The
// neighbour sees the centre through the opposite offset, where one exists among the fourteen.
TEST(Chunk, EachNeighbourSetsItsOwnFlag) {
  for (int i = 0; i < kDirectionCount; ++i) {
    // Once inside a chunk, once with the neighbour across a chunk border.
    for (Vector3 centre : {Vector3(0, 0, 0), Vector3(7, 7, 7)}) {
      // A fresh world per pass leaves the centre with a single neighbour; voxels from the last
      // direction would flip further bits.
      World w;
      w.b().AddVoxel(centre, true);
      Vector3 q = centre + DirectionOffset(i);
      w.b().AddVoxel(q, true);
      const Voxel& c = *w.b().GetVoxel(centre);
      // Exclusive or flips one bit of the lone mask: a face bit goes from 1 to 0, an edge bit from
      // 0 to 1.
      uint16_t want = kLone ^ static_cast<uint16_t>(1u << i);
      EXPECT_EQ(c.directions.bits(), want) << "direction " << i << " centre " << centre.x;
      ExpectNativeMatches(c);
      const Voxel& n = *w.b().GetVoxel(q);
      for (int j = 0; j < kDirectionCount; ++j) {
        Vector3 back = q + DirectionOffset(j);
        bool seesCentre = Vector3::ApproxEqual(back, centre);
        // Indices below kUpFront are faces, expected true unless the centre lies there. For edges
        // the first test is false, so the flag is expected true just where the centre lies.
        EXPECT_EQ(n.directions[j], (j < kUpFront) != seesCentre) << i << " " << j;
      }
    }
  }
}

TEST(Chunk, StackedAndEdgeNeighbours) {
  World w;
  w.b().AddVoxel({0, 0, 0}, true);
  w.b().AddVoxel({0, 1, 0}, true);
  EXPECT_FALSE(w.b().GetVoxel({0, 0, 0})->directions[kUp]);
  EXPECT_FALSE(w.b().GetVoxel({0, 1, 0})->directions[kDown]);

  World e;
  e.b().AddVoxel({0, 0, 0}, true);
  e.b().AddVoxel({1, 1, 0}, true);
  const Voxel& v = *e.b().GetVoxel({0, 0, 0});
  EXPECT_TRUE(v.directions[kUpRight]);
  // A diagonal neighbour covers no side, so the six face flags stay set.
  EXPECT_EQ(v.directions.bits() & Directions::kFaceMask, Directions::kFaceMask);
  EXPECT_TRUE(e.b().GetVoxel({1, 1, 0})->directions[kDownLeft]);
}

TEST(Chunk, RemovalRestoresNeighbourFlags) {
  World w;
  w.b().AddVoxel({0, 0, 0}, true);
  for (int i = 0; i < kDirectionCount; ++i) w.b().AddVoxel(DirectionOffset(i), true);
  // With all fourteen neighbours present the faces are closed and the edges filled, which leaves
  // exactly the edge bits.
  EXPECT_EQ(w.b().GetVoxel({0, 0, 0})->directions.bits(), Directions::kEdgeMask);
  for (int i = 0; i < kDirectionCount; ++i) w.b().RemoveVoxel(DirectionOffset(i));
  EXPECT_EQ(w.b().GetVoxel({0, 0, 0})->directions.bits(), kLone);
}

TEST(Chunk, GetDirectionsIgnoresTheCellItself) {
  World w;
  w.b().AddVoxel({0, 0, 0}, true);
  w.b().AddVoxel({0, 2, 0}, true);
  Chunk* chunk = w.ChunkOf({0, 0, 0});
  // The queried cell is empty but lies between two voxels: flags can be worked out for a cell that
  // holds nothing.
  Directions d = chunk->GetDirections({0, 1, 0});
  EXPECT_FALSE(d[kUp]);
  EXPECT_FALSE(d[kDown]);
  EXPECT_TRUE(d[kLeft]);
  EXPECT_EQ(chunk->GetDirections({0, 0, 0}).bits(), kLone);
}

TEST(Chunk, GetVoxelLocalFallsBackToTheFirstVoxel) {
  World w;
  w.b().AddVoxel({2, 0, 0}, true);
  w.b().AddVoxel({3, 0, 0}, true);
  Chunk* chunk = w.ChunkOf({2, 0, 0});
  EXPECT_EQ(chunk->GetVoxelLocal({3, 0, 0}).position, Vector3(3, 0, 0));
  // A miss gives a reference to the first voxel, not an error, so a caller must know that the cell
  // is filled before using the result.
  EXPECT_EQ(&chunk->GetVoxelLocal({5, 5, 5}), &chunk->voxels.front());
  EXPECT_EQ(chunk->GetVoxelLocal({5, 5, 5}).position, Vector3(2, 0, 0));
}

// Rebuilds of chunks reached by the bookkeeping, counted per chunk.
TEST(Chunk, NeighbourChunksAreRebuiltOncePerEdit) {
  World w;
  // x = 7 is the last cell of chunk 0, x = 8 the first of chunk 14.
  w.b().AddVoxel({8, 0, 0}, true);
  w.b().AddVoxel({8, 1, 0}, true);
  w.b().AddVoxel({8, -1, 0}, true);
  Chunk* other = w.ChunkOf({8, 0, 0});
  // The setup has already rebuilt this chunk, so later checks count from here.
  int otherBuilds = other->rebuildCount();

  // Right, upRight and downRight of the new voxel all lie in the other chunk.
  w.b().AddVoxel({7, 0, 0}, false);
  Chunk* own = w.ChunkOf({7, 0, 0});
  EXPECT_EQ(other->rebuildCount(), otherBuilds + 1);
  EXPECT_EQ(own->rebuildCount(), 1) << "a new chunk is built once";
  EXPECT_FALSE(w.b().GetVoxel({8, 0, 0})->directions[kLeft]);
  EXPECT_TRUE(w.b().GetVoxel({8, 1, 0})->directions[kDownLeft]);

  // A neighbour in the same chunk rebuilds nothing but that chunk, and only when asked.
  w.b().AddVoxel({6, 0, 0}, false);
  // The chunk exists by now, so false leaves its mesh behind until a later call asks for a
  // rebuild.
  EXPECT_EQ(own->rebuildCount(), 1);
  EXPECT_EQ(other->rebuildCount(), otherBuilds + 1);
  w.b().AddVoxel({6, 1, 0}, true);
  EXPECT_EQ(own->rebuildCount(), 2);
  EXPECT_EQ(other->rebuildCount(), otherBuilds + 1);

  // Removal rebuilds the other chunk holding neighbours, and the own chunk as asked.
  w.b().RemoveVoxel({7, 0, 0});
  EXPECT_EQ(other->rebuildCount(), otherBuilds + 2);
  // Cells (6, 0, 0) and (6, 1, 0) remain, so the chunk survives and is rebuilt.
  EXPECT_EQ(own->rebuildCount(), 3);
  EXPECT_TRUE(w.b().GetVoxel({8, 0, 0})->directions[kLeft]);
  EXPECT_FALSE(w.b().GetVoxel({8, 1, 0})->directions[kDownLeft]);
}

TEST(Chunk, DroppingTheLastVoxelRefreshesNeighboursFirst) {
  World w;
  w.b().AddVoxel({8, 0, 0}, true);
  w.b().AddVoxel({7, 0, 0}, true);
  Chunk* other = w.ChunkOf({8, 0, 0});
  Chunk* own = w.ChunkOf({7, 0, 0});
  int otherBuilds = other->rebuildCount(), ownBuilds = own->rebuildCount();
  EXPECT_TRUE(own->RemoveVoxel({7, 0, 0}, true));
  EXPECT_EQ(own->rebuildCount(), ownBuilds) << "an emptied chunk is not rebuilt";
  EXPECT_EQ(other->rebuildCount(), otherBuilds + 1);
  EXPECT_TRUE(w.b().GetVoxel({8, 0, 0})->directions[kLeft]);
  EXPECT_EQ(w.b().chunks.size(), 1u);
  // The left face is open again, so six faces are drawn with four vertices each: 6 * 4 = 24.
  EXPECT_EQ(w.MeshAt({8, 0, 0}).vertices.size(), 24u);
}

TEST(Chunk, FirstVoxelOfANewChunkClosesTheSharedFace) {
  World w;
  w.b().AddVoxel({7, 0, 0}, true);
  w.b().AddVoxel({8, 0, 0}, true);
  EXPECT_FALSE(w.b().GetVoxel({7, 0, 0})->directions[kRight]);
  EXPECT_FALSE(w.b().GetVoxel({8, 0, 0})->directions[kLeft]);
  // The shared face is left out on both sides of the border: 5 * 4 = 20 vertices.
  EXPECT_EQ(w.MeshAt({7, 0, 0}).vertices.size(), 20u);
  EXPECT_EQ(w.MeshAt({8, 0, 0}).vertices.size(), 20u);
}

TEST(Chunk, BatchKeepsFlagsCurrentAndDefersRebuilds) {
  World w;
  w.b().AddVoxel({8, 0, 0}, true);
  Chunk* other = w.ChunkOf({8, 0, 0});
  int otherBuilds = other->rebuildCount();
  {
    MeshBuilder::Batch outer(w.b());
    w.b().AddVoxel({7, 0, 0}, true);
    {
      MeshBuilder::Batch inner(w.b());
      w.b().AddVoxel({7, 1, 0}, true);
    }
    // Batches nest: the end of the inner one neither closes the outer one nor starts the rebuilds.
    EXPECT_TRUE(w.b().inBatch());
    EXPECT_FALSE(w.b().GetVoxel({8, 0, 0})->directions[kLeft]) << "flags are current inside a batch";
    EXPECT_TRUE(w.b().GetVoxel({7, 0, 0})->directions[kRight] == false);
    Chunk* own = w.ChunkOf({7, 0, 0});
    EXPECT_EQ(own->rebuildCount(), 0) << "not even a new chunk is built before the batch ends";
    EXPECT_EQ(other->rebuildCount(), otherBuilds);
    EXPECT_EQ(w.MeshAt({8, 0, 0}).vertices.size(), 24u) << "the old mesh stays until the end";
  }
  EXPECT_FALSE(w.b().inBatch());
  // Two voxels went into this chunk during the batch, yet it is built once.
  EXPECT_EQ(w.ChunkOf({7, 0, 0})->rebuildCount(), 1);
  EXPECT_EQ(other->rebuildCount(), otherBuilds + 1);
  EXPECT_EQ(w.MeshAt({8, 0, 0}).vertices.size(), 20u);
}

TEST(Chunk, ChunkDroppedInsideABatchIsNotRebuilt) {
  World w;
  w.b().AddVoxel({8, 0, 0}, true);
  {
    MeshBuilder::Batch batch(w.b());
    w.b().AddVoxel({7, 0, 0}, true);
    w.b().RemoveVoxel({7, 0, 0});
    // The chunk goes at once, not at the end of the batch, so the pending rebuilds must leave it
    // out.
    EXPECT_EQ(w.ChunkOf({7, 0, 0}), nullptr);
  }
  EXPECT_EQ(w.b().chunks.size(), 1u);
  EXPECT_EQ(w.MeshAt({8, 0, 0}).vertices.size(), 24u);
}

}  // namespace
}  // namespace vw
