#include "export/ModelSnapshot.h"

#include <algorithm>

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

void ModelSnapshot::SurfaceParts(SurfaceMesher::Mode mode, const std::vector<Color>& palette,
                                 size_t voxelsPerPart, const std::function<void(const Mesh&)>& visit) const {
  SurfaceMesher mesher;
  const std::span<const MeshVoxel> all(voxels_);
  for (size_t at = 0; at < all.size(); at += voxelsPerPart)
    visit(*mesher.Build(all.subspan(at, std::min(voxelsPerPart, all.size() - at)), mode, nullptr, &palette));
}

}  // namespace vw
