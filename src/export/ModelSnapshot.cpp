#include "export/ModelSnapshot.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "engine/FlatIndex.h"

#include "world/MeshBuilder.h"

namespace vw {

namespace {

// Cells as 21 bits an axis, for whole-number positions well inside that range.
constexpr int kCellBits = 21;
constexpr int kCellLimit = (1 << (kCellBits - 1)) - 1;

uint64_t CellKey(int x, int y, int z) {
  constexpr int64_t bias = int64_t{1} << (kCellBits - 1);
  return (static_cast<uint64_t>(x + bias) << (2 * kCellBits)) | (static_cast<uint64_t>(y + bias) << kCellBits) |
         static_cast<uint64_t>(z + bias);
}

bool WholeCell(Vector3 p, int cell[3]) {
  const float axes[3] = {p.x, p.y, p.z};
  for (int a = 0; a < 3; ++a) {
    if (!(std::fabs(axes[a]) < kCellLimit) || axes[a] != std::floor(axes[a])) return false;
    cell[a] = static_cast<int>(axes[a]);
  }
  return true;
}

struct CellHash {
  size_t operator()(uint64_t k) const {
    k = (k ^ (k >> 31)) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(k ^ (k >> 29));
  }
};

// The 18 cells that touch a cell along a face or an edge.
constexpr auto kBeside = [] {
  std::array<std::array<int, 3>, 18> offsets{};
  size_t n = 0;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      for (int dz = -1; dz <= 1; ++dz) {
        const int moved = (dx != 0) + (dy != 0) + (dz != 0);
        if (moved == 1 || moved == 2) offsets[n++] = {dx, dy, dz};
      }
  return offsets;
}();

}  // namespace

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
          },
          {}};
}

std::function<std::vector<bool>(size_t part)> ModelSnapshot::PartMeetings(size_t voxelsPerPart) const {
  using CellParts = FlatIndex<uint64_t, CellHash>;
  auto owner = std::make_shared<CellParts>(voxels_.size());
  for (size_t i = 0; i < voxels_.size(); ++i) {
    int c[3];
    if (!WholeCell(voxels_[i].position, c)) return {};
    const auto part = static_cast<uint32_t>(i / voxelsPerPart);
    if (owner->Insert(CellKey(c[0], c[1], c[2]), part).first != part) return {};
  }
  const std::span<const MeshVoxel> all(voxels_);
  return [all, owner, voxelsPerPart](size_t k) {
    std::vector<bool> meets;
    const size_t at = k * voxelsPerPart, end = std::min(all.size(), at + voxelsPerPart);
    for (size_t i = at; i < end; ++i) {
      const int faces = std::popcount(static_cast<unsigned>(all[i].directions.bits() & Directions::kFaceMask));
      if (faces == 0) continue;
      int c[3] = {0, 0, 0};
      WholeCell(all[i].position, c);
      bool near = false;
      for (const auto& d : kBeside) {
        const uint32_t part = owner->Find(CellKey(c[0] + d[0], c[1] + d[1], c[2] + d[2]));
        if (part != CellParts::kNone && part != k) {
          near = true;
          break;
        }
      }
      meets.insert(meets.end(), static_cast<size_t>(4 * faces), near);
    }
    return meets;
  };
}

size_t ModelSnapshot::FaceCount() const {
  size_t faces = 0;
  for (const MeshVoxel& v : voxels_)
    faces += static_cast<size_t>(
        std::popcount(static_cast<unsigned>(v.directions.bits() & Directions::kFaceMask)));
  return faces;
}

}  // namespace vw
