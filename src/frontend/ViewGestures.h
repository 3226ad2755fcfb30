// Sorts the pointer traffic of the front-end into what the scene's widgets and tools get and
// the camera gestures on the 3D view, which never reach them:
//   mouse   left button: pointer -1 as usual, hovering while no button is held (and again
//           where the left button was let go); right-drag orbits, middle-drag and
//           Shift + right-drag pan, the wheel zooms toward the point under the cursor;
//   touch   a finger on a widget goes to it at once; a finger on the 3D view is held back for
//           kHoldBack seconds (or until it moves past the drag threshold or lifts), so that a
//           second finger landing meanwhile turns both into a two-finger gesture that no tool
//           sees: the pair pans with its centre and zooms with its spread. A second finger
//           arriving later still starts the gesture; the first finger's press is then
//           cancelled (its up without a click).
// The 3D view is wherever no widget but the scene's touch surface lies under the pointer.
// Gestures drive the scene's OrbitCamera; a scene without one has no camera gestures.
#pragma once

#include <vector>

#include "engine/Math.h"
#include "engine/PointerEventData.h"

namespace vw {

class Engine;
class EventSystem;
class OrbitCamera;

class ViewGestures {
 public:
  static constexpr double kHoldBack = 0.1;  // seconds

  explicit ViewGestures(Engine& engine) : engine_(engine) {}

  void MouseDown(PointerButton button, Vector2 position);
  void MouseMove(Vector2 position, bool leftHeld);
  void MouseUp(PointerButton button, Vector2 position);
  // Positive steps come closer, toward what lies under the cursor.
  void Wheel(Vector2 cursor, float steps);
  void FingerDown(int pointerId, Vector2 position);
  void FingerMove(int pointerId, Vector2 position);
  void FingerUp(int pointerId, Vector2 position);
  // Forgets every finger and mouse gesture (held-back fingers never reach the scene).
  void Reset() {
    fingers_.clear();
    mouseMode_ = MouseMode::None;
  }
  // Once per frame before the engine's frame: hands held-back fingers on whose time is up.
  void Tick();

 private:
  enum class State { HeldBack, Delivered, Gesture, Ignored };
  struct Finger {
    int id = 0;
    Vector2 position, downPosition;
    double downTime = 0;
    bool onView = false;
    State state = State::Delivered;
  };
  enum class MouseMode { None, Orbit, Pan };

  EventSystem* Events() const;
  OrbitCamera* Orbit() const;
  bool OnView(Vector2 position) const;
  Finger* Find(int pointerId);
  void Deliver(Finger& f);
  void BeginPinch(Finger& a, Finger& b);
  void ApplyPinch();

  Engine& engine_;
  std::vector<Finger> fingers_;
  Vector2 pinchCentre_;
  float pinchSpread_ = 0;
  MouseMode mouseMode_ = MouseMode::None;
  PointerButton mouseButton_ = PointerButton::Right;
  Vector2 cursor_;
};

}  // namespace vw
