// The smoothed step shared by the direct pads: the pointer's movement scaled by
// 0.005 · sensitivity · smoothing, blended into `smoothV` with weight 1 / smoothing.
#pragma once

#include "camera/CameraMath.h"

namespace vw {

inline void PadStep(Vector2& smoothV, Vector2 prevPos, Vector2 current, float sensitivity, float smoothing) {
  Vector2 m = (current - prevPos) * (0.005f * (sensitivity * smoothing));
  smoothV = LerpClamped(smoothV, m, 1.0f / smoothing);
}

}  // namespace vw
