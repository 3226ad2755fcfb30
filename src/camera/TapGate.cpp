/*
 * Keeps no state of its own: the caller holds the start time, the done flag and the point, and
 * setting done before the delay ends cancels the request.
 */
#include "camera/TapGate.h"

#include "camera/TapTarget.h"

namespace vw {

void TapGate::Down(Vector2 position, float now, float& startTime, bool& done, Vector3& inputs) const {
  inputs = Vector3(position.x, position.y, 0);
  done = false;
  startTime = now;
}

void TapGate::Poll(Scene& scene, float now, float reqDelay, float startTime, bool& done,
                   Vector3 inputs) const {
  if (done || now < startTime + reqDelay) return;
  done = true;
  for (TapTarget* target : TapTarget::FindOn(scene)) target->Request(inputs);
}

}  // namespace vw
