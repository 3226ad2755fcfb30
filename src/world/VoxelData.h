// One voxel as a plain record: its position and the red, green and blue of its colour. The
// undo history and the project file both carry voxels in this form; the project file stores
// the fields by name, in this order. Alpha is not kept: a voxel rebuilt from a record has
// alpha 1.
#pragma once

#include "engine/Math.h"

namespace vw {

struct VoxelData {
  float x = 0;
  float y = 0;
  float z = 0;
  float r = 0;
  float g = 0;
  float b = 0;

  VoxelData() = default;
  VoxelData(Vector3 position, Color color)
      : x(position.x), y(position.y), z(position.z), r(color.r), g(color.g), b(color.b) {}

  Vector3 position() const { return {x, y, z}; }
  Color color() const { return {r, g, b, 1}; }
  bool operator==(const VoxelData&) const = default;
};

}  // namespace vw
