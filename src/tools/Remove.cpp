/*
 * Removes the voxel under a press together with its mirror images.
 */
#include "tools/Remove.h"

#include "engine/Scene.h"
#include "tools/Symmetry.h"
#include "tools/TouchRay.h"
#include "undo/Memory.h"
#include "world/MeshBuilder.h"

namespace vw {

void Remove::OnPointerDown(PointerEventData& data) {
  if (enabled() && IsToolPointer(data)) Request(Vector3(data.position.x, data.position.y, 0));
}

void Remove::Request(Vector3 input) {
  RaycastHit hit;
  if (!builder || !CastTouchRay(scene(), input, hit)) return;
  // Opened after the ray has hit, so a miss opens no edit; the scope spans the loop, so the
  // touched cell and its images go together.
  Memory::Edit edit(*builder, memory);
  for (Vector3 cell : Symmetry::ImagesOf(symmetry, TouchedCell(hit))) builder->RemoveVoxel(cell);
}

ToolTarget Remove::Aim(Vector3 input) {
  return builder ? ToolTarget::OnVoxel(scene(), *builder, input, ToolTarget::Effect::kRemove) : ToolTarget();
}

}  // namespace vw
