// One voxel as the mesher reads it: its cell, its colour and its fourteen neighbour flags.
// A flat record, so that a mesh is built from one array however the voxels are kept.
#pragma once

#include "engine/Math.h"
#include "meshing/Directions.h"

namespace vw {

struct MeshVoxel {
  Vector3 position;
  Color color;
  Directions directions;
};

}  // namespace vw
