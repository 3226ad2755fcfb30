/*
 * Turns a pointer drag into a smoothed slide: a press records the pointer and clears the
 * smoothing, each drag event feeds PadStep, and the result moves either the orbit's goal or the
 * camera's transform.
 */
#include "camera/Move.h"

#include "camera/OrbitCamera.h"
#include "camera/PadStep.h"
#include "engine/Camera.h"
#include "engine/Scene.h"

namespace vw {

void Move::Start() {
  if (Camera* c = scene().mainCamera()) camera_ = &c->transform();
}

void Move::ResetParams(PointerEventData& data) {
  smoothV = Vector2();
  prevPos = data.position;
  pointer_ = data.pointerId;
}

void Move::OnPointerDown(PointerEventData& data) {
  if (pressed) return;
  pressed = true;
  ResetParams(data);
}

void Move::OnDrag(PointerEventData& data) {
  if (!pressed || data.pointerId != pointer_ || !camera_) return;
  PadStep(smoothV, prevPos, data.position, sensitivity, smoothing);
  if (orbit) {
    // The goal's axes, not the shown camera's, since an ease may still be turning the view.
    const Quaternion r = orbit->goalRotation();
    orbit->Translate(-(r * Vector3::Up() * smoothV.y + r * Vector3::Right() * smoothV.x));
    prevPos = data.position;
    return;
  }
  // Subtracted, so the camera goes against the drag and the scene with it.
  camera_->SetPosition(camera_->position() - (camera_->up() * smoothV.y + camera_->right() * smoothV.x));
  prevPos = data.position;
}

void Move::OnPointerUp(PointerEventData& data) {
  if (data.pointerId == pointer_) pressed = false;
}

}  // namespace vw
