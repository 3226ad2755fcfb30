/*
 * Casts the touch ray and turns the hit into a cell, returning early with kind kNone but the
 * effect already set.
 */
#include "tools/ToolTarget.h"

#include "tools/TouchRay.h"
#include "world/MeshBuilder.h"

namespace vw {

ToolTarget ToolTarget::InFront(Scene& scene, Vector3 input, Effect effect) {
  ToolTarget t;
  t.effect = effect;
  RaycastHit hit;
  if (!CastTouchRay(scene, input, hit)) return t;
  t.kind = Kind::kCell;
  t.cell = CellInFront(hit);
  return t;
}

ToolTarget ToolTarget::OnVoxel(Scene& scene, const MeshBuilder& builder, Vector3 input, Effect effect) {
  ToolTarget t;
  t.effect = effect;
  RaycastHit hit;
  if (!CastTouchRay(scene, input, hit)) return t;
  const Vector3 cell = TouchedCell(hit);
  // A hit alone is not enough: the ray also meets colliders that are not voxels.
  if (!builder.HasVoxel(cell)) return t;
  t.kind = Kind::kCell;
  t.cell = cell;
  return t;
}

}  // namespace vw
