/*
 * Turns touches into lists of cells and passes them to `actions` with the mode in force. A press
 * is first offered to the move handles; failing that, colour shape floods from the touched voxel
 * at once, while box shape leaves the gesture to BoxTool and supplies Corner and EditBox.
 * `handlePointer_` marks the pointer that owns a handle drag, so its release goes to `actions` and
 * not to BoxTool.
 */
#include "tools/Select.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "tools/TouchRay.h"
#include "world/MeshBuilder.h"

namespace vw {

void Select::SetShape(Shape s) {
  if (s == shape) return;
  shape = s;
  HideMarker();
}

SelectionActions::Mode Select::EffectiveMode() const {
  const Input& input = engine().input();
  // Shift is tested first, so it wins when both keys are held.
  if (input.Shift()) return SelectionActions::Mode::kAdd;
  if (input.Control()) return SelectionActions::Mode::kSubtract;
  return mode;
}

std::vector<Vector3> Select::VoxelsInBox(const MeshBuilder& builder, Vector3 a, Vector3 b) {
  const Vector3 lo = Vector3::Min(a, b), hi = Vector3::Max(a, b);
  std::vector<Vector3> out;
  // Both corners belong to the box, hence the + 1: from 2 to 4 is 3 cells. Doubles take volumes
  // that would overflow an int.
  const double volume = (static_cast<double>(hi.x - lo.x) + 1) * (static_cast<double>(hi.y - lo.y) + 1) *
                        (static_cast<double>(hi.z - lo.z) + 1);
  // In a model of 1000 voxels, a box of 27 cells is probed cell by cell, while a box of a million
  // cells is answered by walking the voxels.
  if (volume <= static_cast<double>(builder.VoxelCount())) {
    for (float x = lo.x; x <= hi.x; ++x)
      for (float y = lo.y; y <= hi.y; ++y)
        for (float z = lo.z; z <= hi.z; ++z)
          if (builder.HasVoxel({x, y, z})) out.emplace_back(x, y, z);
    return out;
  }
  for (const Chunk& chunk : builder.chunks)
    for (const Voxel& v : chunk.voxels) {
      const Vector3 p = v.position;
      // Voxels that are not on whole cells are left out, so both ways give the same set, though
      // not in the same order.
      if (MeshBuilder::IsBulkCell(p) && p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y &&
          p.z >= lo.z && p.z <= hi.z)
        out.push_back(p);
    }
  return out;
}

Vector3 Select::Corner(const RaycastHit& hit) const { return TouchedCell(hit); }

void Select::EditBox(Vector3 a, Vector3 b) {
  if (actions && builder) actions->Select(VoxelsInBox(*builder, a, b), EffectiveMode());
}

void Select::RequestColour(Vector3 input) {
  if (!builder || !actions) return;
  const SelectionActions::Mode m = EffectiveMode();
  RaycastHit hit;
  std::vector<Vector3> region;
  if (CastTouchRay(scene(), input, hit)) region = builder->FloodRegion(TouchedCell(hit), true);
  if (region.empty() && m != SelectionActions::Mode::kReplace) return;
  actions->Select(std::move(region), m);
}

void Select::OnPointerDown(PointerEventData& data) {
  if (!enabled() || !IsToolPointer(data)) return;
  // Handles come before either shape, so a press on one does not also start a box or pick a
  // colour.
  if (actions && actions->BeginHandleDrag(data.position)) {
    handlePointer_ = data.pointerId;
    return;
  }
  if (shape == Shape::kColour) {
    RequestColour(Vector3(data.position.x, data.position.y, 0));
    return;
  }
  BoxTool::OnPointerDown(data);
}

void Select::OnDrag(PointerEventData& data) {
  // Without a handle drag the optional is empty and equals no pointer id, so the event is ignored.
  if (handlePointer_ == data.pointerId && actions) actions->HandleDrag(data.position);
}

void Select::OnPointerUp(PointerEventData& data) {
  if (handlePointer_ == data.pointerId) {
    handlePointer_.reset();
    if (actions) actions->EndHandleDrag(enabled() && !data.cancelled);
    return;
  }
  BoxTool::OnPointerUp(data);
}

void Select::OnDisable() {
  BoxTool::OnDisable();
  if (handlePointer_ && actions) actions->EndHandleDrag(false);
  handlePointer_.reset();
}

ToolTarget Select::Aim(Vector3 input) {
  // Over a handle a press would drag the selection, so no voxel is offered as a target.
  if (handlePointer_ || (actions && actions->HandleAt(Vector2(input.x, input.y)) >= 0)) return {};
  if (shape == Shape::kColour)
    return builder ? ToolTarget::OnVoxel(scene(), *builder, input, ToolTarget::Effect::kSelect)
                   : ToolTarget();
  return BoxTool::Aim(input);
}

}  // namespace vw
