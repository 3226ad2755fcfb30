/*
 * Works in screen pixels: one voxel's step along the axis is projected first, and the drag is then
 * measured against it.
 */
#include "tools/AxisDrag.h"

#include <cmath>

#include "engine/Camera.h"
#include "engine/GameObject.h"

namespace vw {

namespace {

float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }

Vector2 OnScreen(const Camera& camera, Vector3 p) {
  const Vector3 s = camera.WorldToScreenPoint(p);
  return Vector2(s.x, s.y);
}

}  // namespace

int AxisSteps(const Camera& camera, Vector3 origin, Vector3 axis, Vector2 press, Vector2 now) {
  const Vector2 o = OnScreen(camera, origin);
  Vector2 step = OnScreen(camera, origin + axis) - o;
  if (step.Magnitude() < kLeastAxisPixels) step = OnScreen(camera, origin + camera.transform().up()) - o;
  const float length2 = Dot(step, step);
  // Written as a negation so that a NaN length returns 0 too.
  if (!(length2 > 0)) return 0;
  // With a step of (20, 0), a drag of (50, 7) gives 1000 / 400 = 2.5, which rounds to 3.
  const float steps = Dot(now - press, step) / length2;
  return std::isfinite(steps) ? static_cast<int>(std::lround(steps)) : 0;
}

}  // namespace vw
