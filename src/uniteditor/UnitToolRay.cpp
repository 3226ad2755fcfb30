/*
 * Turns a screen point into a collider hit and a hit into a grid cell; TouchedCell finishes with
 * Round.
 */
#include "uniteditor/UnitToolRay.h"

#include "engine/Camera.h"
#include "engine/Scene.h"

namespace vw {

bool UnitToolRay::Cast(Scene& scene, Vector3 inp, RaycastHit& hit) {
  Camera* camera = scene.mainCamera();
  if (!camera) return false;
  Ray ray = camera->ScreenPointToRay(Vector2(inp.x, inp.y));
  return scene.physics().Raycast(ray, hit, kMaxDistance);
}

Vector3 UnitToolRay::Round(Vector3 v) {
  return {2 * RoundHalfEven(v.x / 2), 2 * RoundHalfEven(v.y / 2), 2 * RoundHalfEven(v.z / 2)};
}

Vector3 UnitToolRay::TouchedCell(Vector3 p, Vector3 n) {
  // A hit at y = 3 on an upward face moves to 2.5 and rounds to 2; unmoved, 1.5 would round to 2
  // and give 4.
  if (Is(n, Vector3::Up()))
    p.y -= 0.5f;
  else if (Is(n, Vector3::Down()))
    p.y += 0.5f;
  else if (Is(n, Vector3::Left()))
    p.x += 0.5f;
  else if (Is(n, Vector3::Right()))
    p.x -= 0.5f;
  else if (Is(n, Vector3::Back()))
    p.z += 0.5f;
  else if (Is(n, Vector3::Forward()))
    p.z -= 0.5f;
  return Round(p);
}

}  // namespace vw
