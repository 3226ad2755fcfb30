#include "export/ModelSnapshot.h"

#include "world/MeshBuilder.h"

namespace vw {

ModelSnapshot ModelSnapshot::Of(const MeshBuilder& world) {
  ModelSnapshot s;
  s.voxels_.reserve(static_cast<size_t>(world.VoxelCount()));
  for (const Chunk& chunk : world.chunks)
    for (const Voxel& v : chunk.voxels) s.voxels_.push_back({v.position, v.color, v.directions});
  return s;
}

std::shared_ptr<Mesh> ModelSnapshot::Surface(SurfaceMesher::Mode mode,
                                             std::vector<Color>* distinctColors) const {
  SurfaceMesher mesher;
  return mesher.Build(voxels_, mode, distinctColors);
}

}  // namespace vw
