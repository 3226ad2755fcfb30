/*
 * Turns a press into one voxel per mirror image, all placed inside a single Memory::Edit so that
 * they form one step.
 */
#include "tools/Add.h"

#include "engine/Scene.h"
#include "tools/Symmetry.h"
#include "tools/TouchRay.h"
#include "undo/Memory.h"
#include "world/MeshBuilder.h"

namespace vw {

void Add::OnPointerDown(PointerEventData& data) {
  if (enabled() && IsToolPointer(data)) Request(Vector3(data.position.x, data.position.y, 0));
}

void Add::Request(Vector3 input) {
  RaycastHit hit;
  if (!builder || !CastTouchRay(scene(), input, hit)) return;
  // Opened only after the ray has hit, so a miss begins no edit.
  Memory::Edit edit(*builder, memory);
  for (Vector3 cell : Symmetry::ImagesOf(symmetry, CellInFront(hit))) builder->AddVoxel(cell, true);
}

ToolTarget Add::Aim(Vector3 input) { return ToolTarget::InFront(scene(), input, ToolTarget::Effect::kAdd); }

}  // namespace vw
