// Ray casts and overlap tests against the enabled colliders of one scene.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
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

// Answers for many colliders at once, so that a ray cast need not look at each of them: a
// collider given a group (Collider::SetGroup) is left out of the ray casts' walk over the
// colliders, and the group is asked for those along the ray instead. They stay colliders in
// every other respect (colliders(), overlaps, hits naming them).
class RayGroup {
 public:
  // Calls visit(collider, enter) for the group's colliders that the ray may meet within
  // maxDistance, in an order in which none can be met nearer than the `enter` of the one
  // before; stops when visit returns false.
  virtual void Walk(const Ray& ray, float maxDistance,
                    const std::function<bool(Collider&, float)>& visit) const = 0;

 protected:
  ~RayGroup() = default;
};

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
  // are not hit. Where two colliders meet the ray at the very same distance, the one earlier
  // in colliders() wins, though one of a group may lose to one outside it either way.
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = INFINITY,
               int layerMask = ~(1 << 2)) const;
  std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask = kAllLayers) const;

  // Colliders register while enabled on an active object.
  void Register(Collider* c);
  void Unregister(Collider* c);
  const std::vector<Collider*>& colliders() const { return colliders_; }

  // Groups take part in ray casts from AddGroup until RemoveGroup.
  void AddGroup(const RayGroup* group);
  void RemoveGroup(const RayGroup* group);
  // A registered collider joined or left a group.
  void GroupsChanged() { walkStale_ = true; }

 private:
  std::vector<Collider*> colliders_;
  std::vector<const RayGroup*> groups_;
  // The registered colliders outside every added group, in registration order; rebuilt when
  // stale.
  mutable std::vector<Collider*> walk_;
  mutable bool walkStale_ = true;
  BuildScratch scratch_;
};

}  // namespace vw
