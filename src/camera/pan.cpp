/*
 * Works as a joystick: OnDrag turns the finger's offset into two activities between -1 and 1, and
 * Update moves the camera by them each frame until OnPointerUp clears them.
 */
#include "camera/pan.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Settings.h"

namespace vw {

void pan::Start() {
  // With 0.4 and a screen 1000 pixels high this gives 400; it must run once, before the first
  // drag.
  maxDrag *= static_cast<float>(engine().services().screenHeight);
  camera_ = scene().mainCamera();
}

void pan::OnPointerDown(PointerEventData& data) {
  if (!enabled()) return;
  startMouse = data.position;
  gate_.Down(data.position, static_cast<float>(time().time), startTime, done, inputs);
  horizontalActivity = verticalActivity = 0;
}

void pan::OnDrag(PointerEventData& data) {
  if (!enabled()) return;
  done = true;
  // The start point stays put during the drag, so a finger held still keeps its offset and the
  // motion continues.
  Vector2 d = startMouse - data.position;
  float len = d.Magnitude();
  // Shortens the offset but keeps its direction: 800 pixels to the right with a limit of 400 gives
  // horizontalActivity 1.
  if (len > maxDrag) d = d * (maxDrag / len);
  horizontalActivity = -d.x / maxDrag;
  verticalActivity = -d.y / maxDrag;
}

void pan::OnPointerUp(PointerEventData&) {
  if (!enabled()) return;
  horizontalActivity = verticalActivity = 0;
}

void pan::Update() {
  gate_.Poll(scene(), static_cast<float>(time().time), reqDelay, startTime, done, inputs);
  if (!camera_) return;
  Transform& t = camera_->transform();
  float k = speed * (settings ? settings->pan : Settings::kDefaultPan) * 0.5f / 20.0f;
  // Steps grow with the distance from the world origin.
  float dist = t.position().Magnitude();
  t.SetPosition(t.position() + t.right() * (horizontalActivity * k * dist));
  // Measured again because the sideways step has changed the distance.
  dist = t.position().Magnitude();
  t.SetPosition(t.position() + t.forward() * (verticalActivity * k * dist));
}

}  // namespace vw
