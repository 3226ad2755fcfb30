/*
 * Hands the whole flood to Symmetry::FloodPaint inside one edit; without a builder or a colour
 * neither the press nor the aim does anything.
 */
#include "tools/Bucket.h"

#include "engine/Scene.h"
#include "tools/Symmetry.h"
#include "tools/TouchRay.h"
#include "undo/Memory.h"
#include "world/MeshBuilder.h"

namespace vw {

void Bucket::OnPointerDown(PointerEventData& data) {
  if (enabled() && IsToolPointer(data)) Request(Vector3(data.position.x, data.position.y, 0));
}

void Bucket::Request(Vector3 input) {
  RaycastHit hit;
  if (!builder || !color || !CastTouchRay(scene(), input, hit)) return;
  Memory::Edit edit(*builder, memory);
  // The colour is read through the pointer at each use, so a change made elsewhere applies to the
  // next touch.
  Symmetry::FloodPaint(symmetry, *builder, TouchedCell(hit), *color, false);
}

ToolTarget Bucket::Aim(Vector3 input) {
  return builder && color ? ToolTarget::OnVoxel(scene(), *builder, input, ToolTarget::Effect::kPaint)
                          : ToolTarget();
}

}  // namespace vw
