// Ray casts and overlap tests against the enabled colliders of one scene.
#pragma once

#include <cmath>
#include <vector>

#include "engine/Math.h"

namespace vw {

class Collider;
constexpr int kAllLayers = ~0;

struct RaycastHit {
  Vector3 point;
  Vector3 normal;  // the face normal of what was hit
  float distance = 0;
  Collider* collider = nullptr;
  int triangleIndex = -1;  // mesh colliders only
};

class Physics {
 public:
  // Nearest hit within maxDistance on the layers in layerMask. Colliders of destroyed objects
  // are not hit.
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = INFINITY,
               int layerMask = ~(1 << 2)) const;
  std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask = kAllLayers) const;

  // Colliders register while enabled on an active object.
  void Register(Collider* c);
  void Unregister(Collider* c);
  const std::vector<Collider*>& colliders() const { return colliders_; }

 private:
  std::vector<Collider*> colliders_;
};

}  // namespace vw
