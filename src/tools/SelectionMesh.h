// Meshes that show sets of cells over the model, built on the CPU for unlit or lit preview
// materials; white or per-cell vertex colours for the material to tint, every face wound to
// face out ((b - a) x (c - a) along its normal), as the voxels' faces are.
#pragma once

#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/Mesh.h"
#include "world/MeshBuilder.h"

namespace vw {

class SelectionMesh {
 public:
  // How far the drawn faces stand off the cells' faces, so that they never fight the model's.
  static constexpr float kLift = 0.015f;

  // The outline of a set of cells (repeats allowed): on each face of the set's surface, a
  // strip `width` wide inside each edge where the surface does not go on flat (at convex and
  // concave edges and around holes), so each flat patch of the surface shows its border.
  static std::shared_ptr<Mesh> Outline(const std::vector<Vector3>& cells, float width);
  // The surface of a set of voxels (no repeats): every face whose neighbour is not in the
  // set, in the voxel's colour, lifted off the cell by kLift.
  static std::shared_ptr<Mesh> Solid(const std::vector<MeshBuilder::Cell>& cells);
  // The same for cells of one colour, white.
  static std::shared_ptr<Mesh> Solid(const std::vector<Vector3>& cells);
};

}  // namespace vw
