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
  return (static_cast<uint64_t>(x + bias) << (2 * kCellBits)) |
         (static_cast<uint64_t>(y + bias) << kCellBits) | static_cast<uint64_t>(z + bias);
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

// Per face direction, the 8 cells in the plane of the face around the voxel's own: the only
// cells whose faces of that direction can share a corner with it.
constexpr auto kInPlane = [] {
  std::array<std::array<std::array<int, 3>, 8>, 6> offsets{};
  for (int f = 0; f < 6; ++f) {
    const int axis = kDirectionOffsets[f][0] != 0 ? 0 : kDirectionOffsets[f][1] != 0 ? 1 : 2;
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    size_t n = 0;
    for (int du = -1; du <= 1; ++du)
      for (int dv = -1; dv <= 1; ++dv)
        if (du != 0 || dv != 0) {
          offsets[f][n][u] = du;
          offsets[f][n][v] = dv;
          ++n;
        }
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
  using Cells = FlatIndex<uint64_t, CellHash>;
  // Below kNone - 1, which marks a neighbour not yet looked up.
  if (voxels_.size() >= Cells::kNone - 1) return {};
  auto voxelAt = std::make_shared<Cells>(voxels_.size());
  for (size_t i = 0; i < voxels_.size(); ++i) {
    int c[3];
    if (!WholeCell(voxels_[i].position, c) ||
        !voxelAt->Insert(CellKey(c[0], c[1], c[2]), static_cast<uint32_t>(i)).second)
      return {};
  }
  const std::span<const MeshVoxel> all(voxels_);
  // A face meets another part's where a voxel of that part beside it in its plane has the same
  // colour and the same face open, the mesher's vertices being the voxels' corners.
  return [all, voxelAt, voxelsPerPart](size_t k) {
    std::vector<bool> meets;
    const size_t at = k * voxelsPerPart, end = std::min(all.size(), at + voxelsPerPart);
    for (size_t i = at; i < end; ++i) {
      const MeshVoxel& v = all[i];
      const unsigned open = v.directions.bits() & Directions::kFaceMask;
      if (open == 0) continue;
      int c[3] = {0, 0, 0};
      WholeCell(v.position, c);
      // The faces' planes share neighbours: each is looked up once for all of them.
      constexpr uint32_t kNotLooked = Cells::kNone - 1;
      uint32_t around[27];
      std::fill(std::begin(around), std::end(around), kNotLooked);
      for (int f = 0; f < 6; ++f) {
        if (!((open >> f) & 1u)) continue;
        bool near = false;
        for (const auto& d : kInPlane[f]) {
          uint32_t& j = around[(d[0] + 1) * 9 + (d[1] + 1) * 3 + d[2] + 1];
          if (j == kNotLooked) j = voxelAt->Find(CellKey(c[0] + d[0], c[1] + d[1], c[2] + d[2]));
          if (j == Cells::kNone || (j >= at && j < end)) continue;
          const MeshVoxel& w = all[j];
          if (w.directions[f] && w.color.r == v.color.r && w.color.g == v.color.g && w.color.b == v.color.b) {
            near = true;
            break;
          }
        }
        meets.insert(meets.end(), 4, near);
      }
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
