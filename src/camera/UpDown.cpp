/*
 * Treats a press soon after the last one as the start of a lift: the other view controls go off,
 * drags move the camera along its own up axis, and a release brings the controls back.
 */
#include "camera/UpDown.h"

#include "camera/look.h"
#include "camera/pan.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Settings.h"

namespace vw {

void UpDown::Start() {
  if (Camera* c = scene().mainCamera()) camera_ = &c->transform();
}

void UpDown::SwitchViewControls(bool on) {
  if (pan) pan->SetEnabled(on);
  if (look) look->SetEnabled(on);
}

void UpDown::OnPointerDown(PointerEventData& data) {
  float now = static_cast<float>(time().time);
  if (now <= firstClick + maxDoubleclickDelay) {
    startMouse = data.position;
    firstClick = now;
    dragging = true;
    SwitchViewControls(false);
    // The same press may have armed a tap request on the view controls before they went off;
    // a lift never edits.
    if (pan) pan->done = true;
    if (look) look->done = true;
  } else {
    firstClick = now;
  }
}

void UpDown::OnDrag(PointerEventData& data) {
  if (!dragging || !camera_) return;
  float b = startMouse.y - data.position.y;
  // b is measured from the press, so the last value is taken off to get this event's share;
  // otherwise earlier movement would count again.
  float delta = b - prevB;
  // Measured from the world origin: at twice the distance the same drag lifts twice as far.
  float dist = camera_->position().Magnitude();
  float factor = settings ? settings->pan : Settings::kDefaultPan;
  camera_->SetPosition(camera_->position() -
                       camera_->up() * (delta * sensitivity * factor * 0.5f * dist / 10.0f * 0.5f));
  prevB = b;
}

void UpDown::OnPointerUp(PointerEventData&) {
  dragging = false;
  SwitchViewControls(true);
  prevB = 0;
}

}  // namespace vw
