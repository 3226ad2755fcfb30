/*
 * Blends orientations and 2D vectors component by component, with t held to 0..1 first.
 */
#include "camera/CameraMath.h"

namespace vw {

Quaternion NlerpRotation(Quaternion a, Quaternion b, float t) {
  t = mathf::Clamp01(t);
  float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // b and -b are the same rotation; a negative dot picks -b, the one nearer to a.
  float s = dot < 0 ? -1.0f : 1.0f;
  return Quaternion(a.x + (s * b.x - a.x) * t, a.y + (s * b.y - a.y) * t, a.z + (s * b.z - a.z) * t,
                    a.w + (s * b.w - a.w) * t)
      .Normalized();
}

Vector2 LerpClamped(Vector2 a, Vector2 b, float t) {
  t = mathf::Clamp01(t);
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

}  // namespace vw
