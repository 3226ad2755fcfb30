/*
 * Rebuilds the display and collider from the shared set, giving both the same mesh, then refreshes
 * the materials.
 */
#include "uniteditor/HolderCopy.h"

namespace vw {

void HolderCopy::RecalculateAll() {
  auto mesh = UnitGeometry::BuildMesh(units);
  if (target) target->mesh = mesh;
  if (meshCollider) meshCollider->SetSharedMesh(mesh);
  RecalculateAllMaterials();
}

std::shared_ptr<Mesh> HolderCopy::GetMesh() { return UnitGeometry::BuildMesh(units); }

}  // namespace vw
