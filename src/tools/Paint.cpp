/*
 * Recolours the voxel under the pointer, and its mirror images, at each press and drag event. The
 * first press opens an edit on the history and EndStroke closes it, so the edits that Request
 * opens in between fall inside the stroke.
 */
#include "tools/Paint.h"

#include "engine/Scene.h"
#include "tools/Symmetry.h"
#include "tools/TouchRay.h"
#include "undo/Memory.h"
#include "world/MeshBuilder.h"

namespace vw {

void Paint::OnPointerDown(PointerEventData& data) {
  if (!enabled() || !builder || !IsToolPointer(data)) return;
  if (!stroke_ && memory) {
    // The history itself is kept, so EndEdit reaches the object that got BeginEdit even if
    // `memory` is changed mid-stroke.
    stroke_ = memory;
    stroke_->BeginEdit();
  }
  Request(Vector3(data.position.x, data.position.y, 0));
}

void Paint::OnDrag(PointerEventData& data) {
  if (enabled() && IsToolPointer(data)) Request(Vector3(data.position.x, data.position.y, 0));
}

void Paint::OnPointerUp(PointerEventData&) { EndStroke(); }
void Paint::OnDisable() { EndStroke(); }
void Paint::OnDestroy() { EndStroke(); }

void Paint::EndStroke() {
  if (!stroke_) return;
  Memory* memory = stroke_;
  // Cleared before the call, so a release followed by a disable ends the stroke once.
  stroke_ = nullptr;
  memory->EndEdit();
}

void Paint::Request(Vector3 input) {
  RaycastHit hit;
  if (!builder || !color || !CastTouchRay(scene(), input, hit)) return;
  Memory::Edit edit(*builder, memory);
  for (Vector3 cell : Symmetry::ImagesOf(symmetry, TouchedCell(hit))) builder->PaintVoxel(cell, *color);
}

ToolTarget Paint::Aim(Vector3 input) {
  return builder && color ? ToolTarget::OnVoxel(scene(), *builder, input, ToolTarget::Effect::kPaint)
                          : ToolTarget();
}

}  // namespace vw
