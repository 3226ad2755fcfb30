// Small helpers shared by the camera controls.
#pragma once

#include "engine/Math.h"

namespace vw {

// Normalised linear blend of two orientations (the shorter way round), t clamped to 0..1.
Quaternion NlerpRotation(Quaternion a, Quaternion b, float t);
// a + (b - a) * t per component, t clamped to 0..1.
Vector2 LerpClamped(Vector2 a, Vector2 b, float t);

}  // namespace vw
