// Export meshes built the way the voxel editor builds them, for the export tests and
// benchmarks: voxels of a grid visited x, then y, then z; per voxel the open faces in the
// order up, down, left, right, forward, back, each with four vertices of its own and two
// triangles wound clockwise seen from outside (left-handed axes); normals recomputed. Every
// vertex gets the UV (s, 0.5), s the centre of its voxel's colour's texel in the strip.
#pragma once

#include <functional>
#include <vector>

#include "engine/Math.h"
#include "engine/Mesh.h"

namespace vw {

struct VoxelGrid {
  int sizeX = 0, sizeY = 0, sizeZ = 0;
  std::function<bool(int x, int y, int z)> occupied;
  // Index into the colour list; colour 0 when unset.
  std::function<int(int x, int y, int z)> colorIndex;
  int colorCount = 1;
  // When given, every vertex also gets its voxel's colour from here (by colour index).
  std::vector<Color> palette;

  bool At(int x, int y, int z) const {
    return x >= 0 && y >= 0 && z >= 0 && x < sizeX && y < sizeY && z < sizeZ && occupied(x, y, z);
  }
};

inline Mesh VoxelSurface(const VoxelGrid& grid) {
  struct Face {
    int dx, dy, dz;
    int corners[4][3];
    int triangles[6];
  };
  static const Face kFaces[6] = {
      {0, 1, 0, {{1, 1, 1}, {1, 1, -1}, {-1, 1, 1}, {-1, 1, -1}}, {0, 1, 2, 2, 1, 3}},       // up
      {0, -1, 0, {{-1, -1, -1}, {-1, -1, 1}, {1, -1, -1}, {1, -1, 1}}, {3, 1, 2, 2, 1, 0}},  // down
      {-1, 0, 0, {{-1, 1, 1}, {-1, 1, -1}, {-1, -1, 1}, {-1, -1, -1}}, {0, 1, 2, 2, 1, 3}},  // left
      {1, 0, 0, {{1, -1, -1}, {1, -1, 1}, {1, 1, -1}, {1, 1, 1}}, {3, 1, 2, 2, 1, 0}},       // right
      {0, 0, 1, {{1, 1, 1}, {-1, 1, 1}, {1, -1, 1}, {-1, -1, 1}}, {0, 1, 2, 2, 1, 3}},       // forward
      {0, 0, -1, {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}}, {3, 1, 2, 2, 1, 0}},  // back
  };
  Mesh mesh;
  std::vector<int32_t> triangles;
  for (int x = 0; x < grid.sizeX; ++x)
    for (int y = 0; y < grid.sizeY; ++y)
      for (int z = 0; z < grid.sizeZ; ++z) {
        if (!grid.occupied(x, y, z)) continue;
        const int color = grid.colorIndex ? grid.colorIndex(x, y, z) : 0;
        const float s = (static_cast<float>(color) + 0.5f) / static_cast<float>(grid.colorCount);
        for (const Face& f : kFaces) {
          if (grid.At(x + f.dx, y + f.dy, z + f.dz)) continue;
          const auto base = static_cast<int32_t>(mesh.vertices.size());
          for (const auto& c : f.corners) {
            mesh.vertices.emplace_back(x + 0.5f * c[0], y + 0.5f * c[1], z + 0.5f * c[2]);
            mesh.uv.emplace_back(s, 0.5f);
            if (!grid.palette.empty()) mesh.colors.push_back(grid.palette[static_cast<size_t>(color)]);
          }
          for (int t : f.triangles) triangles.push_back(base + t);
        }
      }
  mesh.SetTriangles(std::move(triangles));
  mesh.RecalculateNormals();
  return mesh;
}

inline VoxelGrid SolidBox(int sx, int sy, int sz) {
  return {sx, sy, sz, [](int, int, int) { return true; }, nullptr, 1, {}};
}

// Voxels where x + y + z is even: every face of every voxel is open.
inline VoxelGrid Checkerboard(int n) {
  return {n, n, n, [](int x, int y, int z) { return (x + y + z) % 2 == 0; }, nullptr, 1, {}};
}

}  // namespace vw
