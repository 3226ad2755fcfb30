// Desktop and tablet navigation beside the touch controls: orbit around a pivot, pan in the
// view plane, zoom toward the point under the pointer, pinch. The front-end feeds it from the
// right and middle mouse buttons, the wheel and two-finger gestures, none of which reach the
// tools, so a left click or one-finger touch keeps its tool meaning.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace vw {

class Camera;

class OrbitCamera : public Component {
 public:
  Vector3 pivot;             // what the camera orbits around; follows pans and zooms
  float orbitSpeed = 0.3f;   // degrees per pixel
  float zoomFactor = 0.85f;  // distance kept per wheel step toward the target
  float minDistance = 1.0f;  // zooming in stops this far from the target
  float maxDistance = 500.0f;

  // Drag right: the model turns right; drag up: the model tilts towards the viewer.
  void Orbit(Vector2 deltaPixels);
  // The point at the pivot's depth follows the pointer.
  void Pan(Vector2 deltaPixels);
  // Moves along the ray through `screen`, toward what it hits (or a point at the pivot's
  // depth); positive steps come closer. The point under the pointer stays under it.
  void ZoomAt(Vector2 screen, float steps);
  // Two-finger pinch: `scale` > 1 spreads the fingers and comes closer.
  void Pinch(Vector2 center, float scale);

 protected:
  void Start() override;

 private:
  Camera* Cam();
  void MoveToward(Vector3 target, float fraction);
  // Keeps the other camera controls' own orientation records in step with the camera.
  void SyncControls();
  Camera* camera_ = nullptr;
};

}  // namespace vw
