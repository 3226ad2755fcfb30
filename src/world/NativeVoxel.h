// A flat value copy of a voxel: what the meshing reads instead of the voxel objects.
#pragma once

#include <cstdint>

#include "engine/Math.h"
#include "meshing/Directions.h"

namespace vw {

struct NativeVoxel {
  Vector3 position;
  Color color;
  bool up = false;
  bool down = false;
  bool left = false;
  bool right = false;
  bool forward = false;
  bool back = false;
  bool upFront = false;
  bool upBack = false;
  bool upLeft = false;
  bool upRight = false;
  bool downFront = false;
  bool downBack = false;
  bool downLeft = false;
  bool downRight = false;

  NativeVoxel() = default;
  // All fourteen flags true, as for a copy not yet given its voxel's flags.
  NativeVoxel(Vector3 position, Color color);

  // Entry i of `directions` goes into the flag of row i.
  void UpdateDirections(Directions directions);
  // The flags packed as in Directions.
  Directions GetDirections() const;
};

}  // namespace vw
