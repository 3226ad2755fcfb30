// The tap-or-drag gate of the view-surface controls: a touch that is not dragged within
// `reqDelay` seconds of going down becomes one request at the touch-down point, sent to every
// TapTarget on the scene object tagged "Toolkit".
#pragma once

#include "engine/Math.h"

namespace vw {

class Scene;

struct TapGate {
  // Pointer down at `position`, engine time `now`.
  void Down(Vector2 position, float now, float& startTime, bool& done, Vector3& inputs) const;
  // Once per frame: sends the request when the delay has passed and the touch is undragged.
  void Poll(Scene& scene, float now, float reqDelay, float startTime, bool& done, Vector3 inputs) const;
};

}  // namespace vw
