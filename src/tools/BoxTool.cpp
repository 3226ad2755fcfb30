/*
 * Stores the first corner as the marker's own position, so cornerPlaced and the marker have to
 * change together. A press normally goes straight to Request; a finger's press for the second
 * corner only notes its id, and OnPointerUp makes the call. The subclass supplies the edit itself.
 */
#include "tools/BoxTool.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "tools/Symmetry.h"
#include "tools/TouchRay.h"
#include "undo/Memory.h"
#include "world/MeshBuilder.h"

namespace vw {

void BoxTool::OnPointerDown(PointerEventData& data) {
  if (!enabled() || !IsToolPointer(data)) return;
  if (cornerPlaced && data.pointerId >= 0) {
    secondCornerFinger_ = data.pointerId;
    return;
  }
  Request(Vector3(data.position.x, data.position.y, 0));
}

void BoxTool::OnPointerUp(PointerEventData& data) {
  // An empty optional differs from every id, so releases are ignored unless a finger was noted.
  if (data.pointerId != secondCornerFinger_) return;
  // Only the finger is forgotten here: after a cancelled press the first corner stays, and another
  // press can finish the box.
  secondCornerFinger_.reset();
  if (enabled() && cornerPlaced && !data.cancelled) Request(Vector3(data.position.x, data.position.y, 0));
}

Vector3 BoxTool::Corner(const RaycastHit& hit) const { return CellInFront(hit); }

ToolTarget BoxTool::Aim(Vector3 input) {
  ToolTarget t;
  t.effect = BoxEffect();
  RaycastHit hit;
  if (!CastTouchRay(scene(), input, hit)) return t;
  t.kind = ToolTarget::Kind::kCell;
  t.cell = Corner(hit);
  if (!cornerPlaced || !placeMarker) return t;
  t.kind = ToolTarget::Kind::kBox;
  t.from = placeMarker->transform().position();
  t.to = t.cell;
  return t;
}

void BoxTool::OnDisable() { HideMarker(); }

void BoxTool::HideMarker() {
  cornerPlaced = false;
  secondCornerFinger_.reset();
  if (placeMarker) placeMarker->transform().SetPosition(kHiddenMarker);
}

void BoxTool::Request(Vector3 input) {
  // Without its marker (the scene tearing down) the tool has no first corner to keep.
  if (!builder || !placeMarker) return;
  RaycastHit hit;
  if (!CastTouchRay(scene(), input, hit)) return;
  const Vector3 cell = Corner(hit);
  if (!cornerPlaced) {
    placeMarker->transform().SetPosition(cell);
    cornerPlaced = true;
    return;
  }
  const Vector3 corner = placeMarker->transform().position();
  {
    // The inner block ends the edit, mirror images included, before the marker is put away.
    Memory::Edit edit(*builder, memory);
    for (const auto& box : Symmetry::BoxImagesOf(symmetry, corner, cell)) EditBox(box[0], box[1]);
  }
  HideMarker();
}

}  // namespace vw
