// Ray casts and overlap tests against the enabled colliders of one scene.
#pragma once

#include <cmath>
#include <cstdint>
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

// The ray-triangle test of the mesh colliders (Moller-Trumbore): true with the distance t >= 0
// along `d` from `o` where the ray meets the front of triangle (a, b, c), the side from which
// its corners run clockwise (det = dot(b - a, cross(d, c - a)) > 1e-12). Every mesh hit goes
// through this one body, so that whoever traces a shape without its triangles in a hierarchy
// gets the very same distances.
bool RayHitsTriangle(const Vector3& o, const Vector3& d, const Vector3& a, const Vector3& b, const Vector3& c,
                     float& t);

class Physics {
 public:
  // Scratch memory of the mesh colliders' hierarchy builds, kept between builds so that a
  // rebuilt chunk allocates nothing; its contents mean nothing outside one build.
  struct BuildScratch {
    std::vector<float> centre;  // 3 floats a triangle: the corner sum
    std::vector<uint32_t> code, codeTmp;
    std::vector<int32_t> order, orderTmp;
  };
  BuildScratch& buildScratch() { return scratch_; }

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
  BuildScratch scratch_;
};

}  // namespace vw
