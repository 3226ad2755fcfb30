/*
 * Casts a ray at the touch and gives the colour of the voxel it meets to the scene's ColorPicker.
 * The picker is looked up at each touch, not kept.
 */
#include "tools/Pipette.h"

#include "colour/ColorPicker.h"
#include "engine/Scene.h"
#include "tools/TouchRay.h"
#include "world/MeshBuilder.h"

namespace vw {

void Pipette::OnPointerDown(PointerEventData& data) {
  if (enabled() && IsToolPointer(data)) Request(Vector3(data.position.x, data.position.y, 0));
}

void Pipette::Request(Vector3 input) {
  RaycastHit hit;
  if (!builder || !CastTouchRay(scene(), input, hit)) return;
  ColorPicker* picker = scene().FindObjectOfType<ColorPicker>();
  Voxel* voxel = builder->GetVoxel(TouchedCell(hit));
  // Either may be null: with no picker found or no voxel in the cell, the colour stays as it was.
  if (picker && voxel) picker->SetColor(voxel->color);
}

ToolTarget Pipette::Aim(Vector3 input) {
  // Without the picker in view a touch takes nothing.
  if (!builder || !scene().FindObjectOfType<ColorPicker>()) return {};
  return ToolTarget::OnVoxel(scene(), *builder, input, ToolTarget::Effect::kPick);
}

}  // namespace vw
