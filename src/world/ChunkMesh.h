// A chunk's editing mesh as the chunk keeps it: the mesher's input for its voxels with an open
// face (some 40 bytes a voxel, where the float mesh takes about 1.2 kB), with the mesh's bounds
// and its quads' diagonals, so that drawing, ray casts and bounds need not keep the mesh.
// Make() gives what SurfaceMesher::Build gives for that input in editing mode.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Mesh.h"
#include "meshing/MeshVoxel.h"

namespace vw {

class ChunkMesh final : public MeshSource {
 public:
  explicit ChunkMesh(std::vector<MeshVoxel> input);

  MeshPtr Make() const override;
  bool Empty() const override { return quads_ == 0; }
  Bounds GetBounds() const override { return bounds_; }
  // Whether quad `quad` (in mesh order, two triangles each) is split along corners 0-3.
  bool Flipped(size_t quad) const { return (flips_[quad / 64] >> (quad % 64)) & 1u; }
  size_t MemoryBytes() const;

 private:
  std::vector<MeshVoxel> input_;
  std::vector<uint64_t> flips_;
  Bounds bounds_;
  size_t quads_ = 0;
};

}  // namespace vw
