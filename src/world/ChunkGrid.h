// The chunk grid: which chunk a cell belongs to and which cells a chunk spans, in integer
// arithmetic; and the chunks of a world as ray casts see them (a RayGroup): the chunks whose
// spans a ray passes through, nearest first, found by stepping through the grid, so that a
// ray looks at the chunks along it rather than at every chunk of the world.
#pragma once

#include <cstdint>

#include "engine/Physics.h"

namespace vw {

class MeshBuilder;

class ChunkGrid final : public RayGroup {
 public:
  // Below 2^20 the single-precision chunk rounding of a whole number is exact (its error stays
  // far below the distance to the nearest half), so integer arithmetic gives the same answer.
  static constexpr float kExactLimit = 1048576.0f;

  // round(cell / n) * n with halves to the even multiple, for a whole cell.
  static int64_t ChunkOfCell(int64_t cell, int64_t n);
  // The whole cells of chunk coordinate c under an even chunk size n: c - n/2 .. c + n/2, less
  // whichever end rounds to the neighbour.
  static void SpanOf(int64_t c, int64_t n, int64_t& lo, int64_t& hi);
  // Chunk sizes under which every chunk has a cell table and the spans tile (see Chunk).
  static bool Tabled(int n);

  explicit ChunkGrid(const MeshBuilder& builder) : builder_(builder) {}
  ChunkGrid(const ChunkGrid&) = delete;
  ChunkGrid& operator=(const ChunkGrid&) = delete;

  // The chunks' colliders, chunk by chunk along the ray; where the ray runs within rounding
  // of a span's side, the chunk beyond it too. Off the grid's exact range, every chunk.
  void Walk(const Ray& ray, float maxDistance,
            const std::function<bool(Collider&, float)>& visit) const override;

 private:
  const MeshBuilder& builder_;
};

}  // namespace vw
