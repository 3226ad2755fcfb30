#include "export/ModelSnapshot.h"

#include <algorithm>
#include <bit>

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

MeshParts ModelSnapshot::SurfaceParts(SurfaceMesher::Mode mode, const std::vector<Color>& palette,
                                      size_t voxelsPerPart) const {
  const std::span<const MeshVoxel> all(voxels_);
  return {(all.size() + voxelsPerPart - 1) / voxelsPerPart,
          [all, mode, &palette, voxelsPerPart](size_t k) -> std::shared_ptr<const Mesh> {
            SurfaceMesher mesher;
            const size_t at = k * voxelsPerPart;
            return mesher.Build(all.subspan(at, std::min(voxelsPerPart, all.size() - at)), mode, nullptr,
                                mode == SurfaceMesher::Mode::kColorStrip ? &palette : nullptr);
          }};
}

size_t ModelSnapshot::FaceCount() const {
  size_t faces = 0;
  for (const MeshVoxel& v : voxels_)
    faces += static_cast<size_t>(
        std::popcount(static_cast<unsigned>(v.directions.bits() & Directions::kFaceMask)));
  return faces;
}

}  // namespace vw
