/*
 * Drag events move only the target `rot`; Update alone turns the camera, so the view goes on
 * easing after the finger stops. Start takes the camera's own orientation as the first target, so
 * the view does not swing before a drag.
 */
#include "camera/look.h"

#include "camera/CameraMath.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Settings.h"

namespace vw {

void look::Start() {
  camera_ = scene().mainCamera();
  if (camera_) rot = camera_->transform().rotation();
}

void look::OnPointerDown(PointerEventData& data) {
  if (!enabled()) return;
  startMouse = data.position;
  gate_.Down(data.position, static_cast<float>(time().time), startTime, done, inputs);
}

void look::OnDrag(PointerEventData& data) {
  if (!enabled()) return;
  done = true;
  Vector2 p = startMouse, c = data.position;
  Vector3 e = rot.EulerAngles();
  float k = speed * (settings ? settings->look : Settings::kDefaultLook) * 0.5f;
  rot = Quaternion::Euler(e.x + (p.y - c.y) * k, e.y - (p.x - c.x) * k, e.z);
  // Moving the start point along makes each event add only the movement since the last one.
  startMouse = c;
}

void look::Update() {
  gate_.Poll(scene(), static_cast<float>(time().time), reqDelay, startTime, done, inputs);
  if (!camera_) return;
  Transform& t = camera_->transform();
  // With smoothing 5 the blend weight is 0.2 in each frame.
  t.SetRotation(NlerpRotation(t.rotation(), rot, 1.0f / smoothing));
}

}  // namespace vw
