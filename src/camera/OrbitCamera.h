// Desktop and tablet navigation beside the touch controls: orbit around a pivot, pan in the
// view plane, zoom toward the point under the pointer, pinch, framing a box, quarter turns.
// The front-end feeds it from the right and middle mouse buttons, the wheel and two-finger
// gestures, none of which reach the tools, so a left click or one-finger touch keeps its
// tool meaning; the scene's pads and buttons may drive it too.
//
// The camera always looks at the pivot from a yaw, a pitch (within ±89 degrees, roll 0) and
// a distance: the goal. Every move changes the goal at once and the camera follows it over
// `easeSeconds` of frame time (ease-out: fast at first, landing exactly on the goal), so a
// move made while another is under way starts from that one's goal and nothing is lost. A
// drag made of many small moves follows the pointer closely. With `easeSeconds` 0 the camera
// takes each goal at once.
//
// Whoever else moves the camera (a restored pose, the unit editor's touch controls) is
// respected: when the camera is not where this last put it, the next move starts from where
// it is, looking at the pivot from its own distance, and an ease under way is dropped.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace vw {

class Camera;

class OrbitCamera : public Component {
 public:
  Vector3 pivot;             // what the camera orbits around (the goal's); follows pans and zooms
  float orbitSpeed = 0.3f;   // degrees per pixel
  float zoomFactor = 0.85f;  // distance kept per wheel step toward the target
  float minDistance = 1.0f;  // zooming in stops this far from the target
  float maxDistance = 500.0f;
  float easeSeconds = 0.2f;  // how long the camera takes to reach a new goal; 0: at once
  // Framing leaves this fraction of the view's half width and half height to the box.
  Vector2 frameFill{0.8f, 0.8f};

  // Drag right: the model turns right; drag up: the model tilts towards the viewer.
  void Orbit(Vector2 deltaPixels);
  // The point at the pivot's depth follows the pointer.
  void Pan(Vector2 deltaPixels);
  // Moves along the ray through `screen`, toward what it hits (or a point at the pivot's
  // depth); positive steps come closer. The point under the pointer stays under it.
  void ZoomAt(Vector2 screen, float steps);
  // Two-finger pinch: `scale` > 1 spreads the fingers and comes closer.
  void Pinch(Vector2 center, float scale);
  // Camera and pivot move together by `offset` (world units).
  void Translate(Vector3 offset);
  // Along the view toward the pivot by `units` (negative: back), never closer than
  // minDistance nor farther than maxDistance.
  void Dolly(float units);
  // About the vertical through the pivot: positive turns the model clockwise seen from above.
  void Turn(float degrees);
  // Looks along `direction` at the middle of `box`, from as close as shows all of it within
  // frameFill of the view (at the camera's field of view and aspect now).
  void Frame(const Bounds& box, Vector3 direction);
  // Looks at `target` from `position`.
  void LookFrom(Vector3 position, Vector3 target);
  // The camera at its goal now.
  void Settle();
  bool easing() const { return easing_; }
  // Where the camera is going.
  Vector3 goalPosition() const;
  Quaternion goalRotation() const;
  float goalDistance() const { return goal_.distance; }

 protected:
  void Start() override;
  void Update() override;

 private:
  struct Pose {
    Vector3 pivot;
    float yaw = 0, pitch = 0, distance = 1;
    Quaternion Rotation() const;
    Vector3 Position() const;
  };
  Camera* Cam();
  // The goal the next move starts from: the camera's own pose when someone else moved it.
  Pose& Goal();
  void Aim(const Pose& goal);
  void Show(const Pose& pose);
  bool MovedElsewhere() const;
  // Keeps the other camera controls' own orientation records in step with the camera as
  // shown, so that the touch turn does not pull it elsewhere.
  void SyncControls();

  Camera* camera_ = nullptr;
  Pose goal_, from_, shown_;
  float easeTime_ = 0;
  bool easing_ = false;
  bool placed_ = false;  // the camera stands where Show put it
  Vector3 placedPosition_;
  Quaternion placedRotation_;
};

}  // namespace vw
