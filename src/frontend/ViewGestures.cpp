/*
 * Sorts mouse and touch input into pointer events for the active scene and movements of its orbit
 * camera. The left button goes to the event system, while the other buttons and the wheel turn,
 * shift or zoom the view. A finger on the view is held back until it moves far enough, waits long
 * enough or lifts, and is then delivered; a second one arriving turns both into a pinch instead.
 * Tick has to run regularly for the waiting to end. Scene and camera are looked up at each use, so
 * either may be absent.
 */
#include "frontend/ViewGestures.h"

#include <algorithm>

#include "camera/OrbitCamera.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "scenes/EditingScene.h"

namespace vw {

EventSystem* ViewGestures::Events() const {
  Scene* scene = engine_.activeScene();
  return scene ? &EventSystem::Get(*scene) : nullptr;
}

OrbitCamera* ViewGestures::Orbit() const {
  Scene* scene = engine_.activeScene();
  return scene ? scene->FindObjectOfType<OrbitCamera>() : nullptr;
}

// True where nothing is hit or the hit object is the touch surface, so input over other objects
// does not move the camera.
bool ViewGestures::OnView(Vector2 position) const {
  EventSystem* events = Events();
  if (!events) return false;
  GameObject* hit = events->Raycast(position);
  return !hit || hit->name == EditingScene::kTouchSurface;
}

ViewGestures::Finger* ViewGestures::Find(int pointerId) {
  for (Finger& f : fingers_)
    if (f.id == pointerId) return &f;
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// Mouse

void ViewGestures::MouseDown(PointerButton button, Vector2 position) {
  cursor_ = position;
  EventSystem* events = Events();
  if (button == PointerButton::Left) {
    if (events) events->PointerDown(-1, position, button);
    return;
  }
  // One drag at a time: a second button pressed meanwhile changes nothing.
  if (mouseMode_ != MouseMode::None || !OnView(position)) return;
  OrbitCamera* orbit = Orbit();
  if (!orbit) return;
  bool pan = button == PointerButton::Middle || engine_.input().Shift();
  mouseMode_ = pan ? MouseMode::Pan : MouseMode::Orbit;
  mouseButton_ = button;
}

void ViewGestures::MouseMove(Vector2 position, bool leftHeld) {
  // The other mouse handlers set cursor_ too, so the camera gets just the step since the last
  // mouse event.
  Vector2 delta = position - cursor_;
  cursor_ = position;
  // A held left button drags; without a press the pointer hovers (what the tool would act on
  // shows under it). A move that says the button is up while its press is still held lost its
  // release elsewhere, and waits for it.
  if (EventSystem* events = Events(); events && (leftHeld || !events->IsPointerDown(-1)))
    events->PointerMove(-1, position);
  if (mouseMode_ == MouseMode::None) return;
  OrbitCamera* orbit = Orbit();
  if (!orbit) return;
  if (mouseMode_ == MouseMode::Orbit)
    orbit->Orbit(delta);
  else
    orbit->Pan(delta);
}

void ViewGestures::MouseUp(PointerButton button, Vector2 position) {
  cursor_ = position;
  if (button == PointerButton::Left) {
    if (EventSystem* events = Events()) {
      events->PointerUp(-1, position);
      events->PointerMove(-1, position);  // hovering again where it was let go
    }
    return;
  }
  // The drag ends with the button that began it, not with another one.
  if (button == mouseButton_) mouseMode_ = MouseMode::None;
}

void ViewGestures::Wheel(Vector2 cursor, float steps) {
  cursor_ = cursor;
  if (steps == 0 || !OnView(cursor_)) return;
  if (OrbitCamera* orbit = Orbit()) orbit->ZoomAt(cursor_, steps);
}

// ---------------------------------------------------------------------------------------
// Touch

void ViewGestures::Deliver(Finger& f) {
  f.state = State::Delivered;
  EventSystem* events = Events();
  if (!events) return;
  // The press is sent where the finger landed, so a drag starts at the right spot, and a move then
  // catches up.
  events->PointerDown(f.id, f.downPosition);
  if (f.position != f.downPosition) events->PointerMove(f.id, f.position);
}

void ViewGestures::BeginPinch(Finger& a, Finger& b) {
  // The scene may already be acting on this finger, so its press is cancelled, not released,
  // before the camera takes over.
  if (a.state == State::Delivered)
    if (EventSystem* events = Events()) events->CancelPointer(a.id);
  a.state = b.state = State::Gesture;
  pinchCentre_ = (a.position + b.position) * 0.5f;
  pinchSpread_ = (a.position - b.position).Magnitude();
}

void ViewGestures::ApplyPinch() {
  Finger* pair[2] = {nullptr, nullptr};
  int n = 0;
  for (Finger& f : fingers_)
    if (f.state == State::Gesture && n < 2) pair[n++] = &f;
  if (n < 2) return;
  Vector2 centre = (pair[0]->position + pair[1]->position) * 0.5f;
  float spread = (pair[0]->position - pair[1]->position).Magnitude();
  if (OrbitCamera* orbit = Orbit()) {
    // Measured against the last call, not the start of the pinch: a spread going from 100 to 150
    // pinches by 1.5, and the pan is the centre's latest step.
    orbit->Pan(centre - pinchCentre_);
    // Fingers almost on top of each other give no usable ratio.
    if (pinchSpread_ > 8 && spread > 8) orbit->Pinch(centre, spread / pinchSpread_);
  }
  pinchCentre_ = centre;
  pinchSpread_ = spread;
}

void ViewGestures::FingerDown(int pointerId, Vector2 position) {
  // An id that is still down is ended first, so ids stay unique in fingers_, which Find and the
  // erase in FingerUp rely on.
  if (Find(pointerId)) FingerUp(pointerId, position);
  Finger f;
  f.id = pointerId;
  f.position = f.downPosition = position;
  f.downTime = engine_.time().unscaledTime;
  // Without an orbit camera there is nothing to pinch, so the finger is delivered at once, like
  // one off the view.
  f.onView = OnView(position) && Orbit() != nullptr;
  if (!f.onView) {
    fingers_.push_back(f);
    Deliver(fingers_.back());
    return;
  }
  bool gesture = std::any_of(fingers_.begin(), fingers_.end(),
                             [](const Finger& g) { return g.state == State::Gesture; });
  Finger* partner = nullptr;
  for (Finger& g : fingers_)
    if (g.onView && (g.state == State::HeldBack || g.state == State::Delivered)) partner = &g;
  if (gesture) {
    f.state = State::Ignored;  // a third finger has no part in a pinch
    fingers_.push_back(f);
  } else if (partner) {
    // The id is kept because the pointer may not survive push_back.
    int partnerId = partner->id;
    fingers_.push_back(f);
    BeginPinch(*Find(partnerId), fingers_.back());
  } else {
    f.state = State::HeldBack;
    fingers_.push_back(f);
  }
}

void ViewGestures::FingerMove(int pointerId, Vector2 position) {
  Finger* f = Find(pointerId);
  if (!f) return;
  f->position = position;
  EventSystem* events = Events();
  switch (f->state) {
    case State::HeldBack:
      // Far enough to be a drag, so the wait for a second finger ends early.
      if (events && (position - f->downPosition).Magnitude() >= events->dragThreshold) Deliver(*f);
      break;
    case State::Delivered:
      if (events) events->PointerMove(pointerId, position);
      break;
    case State::Gesture:
      ApplyPinch();
      break;
    case State::Ignored:
      break;
  }
}

void ViewGestures::FingerUp(int pointerId, Vector2 position) {
  Finger* f = Find(pointerId);
  if (!f) return;
  f->position = position;
  // A quick tap lifts before Tick has delivered it; its press is sent now so that the release has
  // one to match.
  if (f->state == State::HeldBack) Deliver(*f);
  if (f->state == State::Delivered) {
    if (EventSystem* events = Events()) events->PointerUp(pointerId, position);
  } else if (f->state == State::Gesture) {
    // The pinch ends with either finger; the one left on the glass does nothing more.
    for (Finger& g : fingers_)
      if (g.state == State::Gesture) g.state = State::Ignored;
  }
  fingers_.erase(
      std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& g) { return g.id == pointerId; }));
}

void ViewGestures::Tick() {
  double now = engine_.time().unscaledTime;
  // A finger resting in place is delivered after kHoldBack; until then a second finger can start a
  // pinch without the scene having seen the first.
  for (Finger& f : fingers_)
    if (f.state == State::HeldBack && now - f.downTime >= kHoldBack) Deliver(f);
}

}  // namespace vw
