// What the unit tools share: the touch ray against the scene's colliders, the grid of
// spacing 2 the units sit on, and the cell behind a touched face.
#pragma once

#include "engine/Math.h"
#include "engine/Physics.h"

namespace vw {

class Scene;

class UnitToolRay {
 public:
  static constexpr float kMaxDistance = 9999.9f;

  // Ray from the main camera through screen point (inp.x, inp.y); false without a camera or
  // without a hit.
  static bool Cast(Scene& scene, Vector3 inp, RaycastHit& hit);
  // g(v) = 2 * round(v / 2) per coordinate, halves to even: g(1) = 0, g(3) = 4, g(-3) = -4.
  static Vector3 Round(Vector3 v);
  // The touched unit's cell: the hit point pushed half a unit against an axis normal, then
  // rounded to the grid. Other normals leave the point as it is.
  static Vector3 TouchedCell(Vector3 point, Vector3 normal);
  // Whether `normal` is `axis` within the position tolerance.
  static bool Is(Vector3 normal, Vector3 axis) { return Vector3::ApproxEqual(normal, axis); }
};

}  // namespace vw
