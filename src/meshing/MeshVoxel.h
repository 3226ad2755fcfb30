// One voxel as the mesher reads it: its cell, its colour, its fourteen neighbour flags and,
// for the editing mesh's corner darkening, which of the 26 cells around it hold a voxel.
// A flat record, so that a mesh is built from one array however the voxels are kept.
#pragma once

#include <cstdint>

#include "engine/Math.h"
#include "meshing/Directions.h"

namespace vw {

// The bit of `MeshVoxel::around` for the cell at offset (dx, dy, dz), each -1, 0 or 1 (bit 13,
// the voxel's own cell, is never set).
constexpr uint32_t AroundBit(int dx, int dy, int dz) {
  return 1u << ((dx + 1) + 3 * (dy + 1) + 9 * (dz + 1));
}

struct MeshVoxel {
  Vector3 position;
  Color color;
  Directions directions;
  uint32_t around = 0;  // occupied cells around the voxel; read in editing mode only
};

}  // namespace vw
