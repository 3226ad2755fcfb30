#include "world/ChunkMesh.h"

#include "meshing/SurfaceMesher.h"

namespace vw {

ChunkMesh::ChunkMesh(std::vector<MeshVoxel> input) : input_(std::move(input)) {
  input_.shrink_to_fit();
  quads_ = SurfaceMesher::EditingOutline(input_, bounds_, flips_);
}

MeshPtr ChunkMesh::Make() const {
  // The editing mode keeps no scratch between calls worth sharing.
  SurfaceMesher mesher;
  return mesher.Build(input_, SurfaceMesher::Mode::kEditing);
}

size_t ChunkMesh::MemoryBytes() const {
  return sizeof(ChunkMesh) + input_.capacity() * sizeof(MeshVoxel) + flips_.capacity() * sizeof(uint64_t);
}

}  // namespace vw
