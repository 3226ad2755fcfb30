/*
 * Turns the camera from a pointer drag. A press starts the record of the pointer; with an orbit
 * each drag hands over its raw movement, otherwise the movement is smoothed by PadStep, added to
 * mouseLook and made into the camera's whole rotation.
 */
#include "camera/Rotate.h"

#include "camera/OrbitCamera.h"
#include "camera/PadStep.h"
#include "engine/Camera.h"
#include "engine/Scene.h"

namespace vw {

void Rotate::Start() {
  if (Camera* c = scene().mainCamera()) {
    camera_ = &c->transform();
    Vector3 e = camera_->eulerAngles();
    mouseLook = Vector2(e.y, -e.x);
  }
}

void Rotate::ResetParams(PointerEventData& data) {
  smoothV = Vector2();
  prevPos = data.position;
  pointer_ = data.pointerId;
}

void Rotate::OnPointerDown(PointerEventData& data) {
  if (pressed) return;
  pressed = true;
  ResetParams(data);
}

void Rotate::OnDrag(PointerEventData& data) {
  if (!pressed || data.pointerId != pointer_) return;
  if (orbit) {
    orbit->Orbit(data.position - prevPos);
    prevPos = data.position;
    return;
  }
  if (!camera_) return;
  PadStep(smoothV, prevPos, data.position, sensitivity, smoothing);
  mouseLook += smoothV;
  // Clamped in the running sum itself, so movement past the limit is not stored up to be undone
  // first.
  mouseLook.y = mathf::Clamp(mouseLook.y, -70, 70);
  camera_->SetRotation(Quaternion::Euler(-mouseLook.y, mouseLook.x, 0));
  prevPos = data.position;
}

void Rotate::OnPointerUp(PointerEventData& data) {
  if (data.pointerId == pointer_) pressed = false;
}

}  // namespace vw
