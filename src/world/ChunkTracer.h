// The ray casts of a chunk's collider, answered from the chunk's cell table instead of a
// hierarchy over its mesh's triangles: the ray steps from cell face to cell face through the
// chunk's span, and each open face of a voxel it meets is tried as the mesh has it (the two
// triangles of its quad, placed and split as the mesher does, RayHitsTriangle), so the nearest
// hit, its triangle index and corners are the mesh's, without the mesh being made. It cannot answer (and the
// collider traces the triangles) while the chunk's mesh lags behind its voxels, or the chunk holds voxels off
// its table.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Collider.h"

namespace vw {

class Chunk;

class ChunkTracer final : public MeshCollider::Tracer {
 public:
  explicit ChunkTracer(const Chunk& chunk) : chunk_(chunk) {}
  ChunkTracer(const ChunkTracer&) = delete;
  ChunkTracer& operator=(const ChunkTracer&) = delete;

  Answer Trace(const Vector3& o, const Vector3& d, float maxT, float& t, int& triangle,
               Vector3 corners[3]) const override;

 private:
  // The index in the mesh of the quad of face `face` of the chunk's voxel `voxel`.
  int QuadOf(int32_t voxel, int face) const;

  const Chunk& chunk_;
  // Per voxel handle, the index of its first quad in the mesh of rebuild number firstQuadOf_.
  mutable std::vector<int32_t> firstQuad_;
  mutable int firstQuadOf_ = -1;
};

}  // namespace vw
