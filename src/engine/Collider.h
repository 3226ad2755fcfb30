// Collision shapes. Ray casts see a collider while it is enabled on an active object.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Mesh.h"
#include "engine/Physics.h"

namespace vw {

class Collider : public Component {
 public:
  // World-space bounds, for culling before the exact test.
  virtual Bounds WorldBounds() const = 0;
  // Nearest front-facing hit of a world-space ray within maxDistance.
  virtual bool RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;
  virtual bool OverlapsSphere(Vector3 center, float radius) const;

  // The group that answers ray casts for this collider (see RayGroup), or null. The group
  // must outlive the collider's registration or be replaced first.
  void SetGroup(const RayGroup* group);
  const RayGroup* group() const { return group_; }
  // Registered with its scene's physics (enabled on an active object).
  bool registered() const { return registered_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Physics;
  const RayGroup* group_ = nullptr;
  bool registered_ = false;
};

// An axis-aligned box in the object's local frame (position and uniform scale honoured).
class BoxCollider : public Collider {
 public:
  Vector3 center;
  Vector3 size = Vector3::One();
  Bounds WorldBounds() const override;
  bool RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

class SphereCollider : public Collider {
 public:
  Vector3 center;
  float radius = 0.5f;
  Bounds WorldBounds() const override;
  bool RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
  bool OverlapsSphere(Vector3 c, float r) const override;
};

// Triangles of a mesh, taken as they are, behind a bounding volume hierarchy that is
// rebuilt whenever the mesh is set, so the next ray cast sees the new shape. A ray meeting
// several triangles at its nearest hit (on an edge they share) hits the one of lowest index.
//
// A mesh made from a shape that can be traced faster than its triangles (a voxel surface, from
// its cells) may come with a tracer, which answers the ray casts instead: the hierarchy is then
// built only for a cast the tracer cannot answer, and the hits are the ones the hierarchy would
// give (see Tracer).
class MeshCollider : public Collider {
 public:
  class Tracer {
   public:
    enum class Answer { kHit, kMiss, kCannot };
    // The nearest front-facing hit of the mesh's triangles for the local ray (o, d) with
    // 0 <= t < maxT, as RayHitsTriangle gives it: `triangle` is its index in the mesh's
    // triangle list and `corners` its three corners in index order. Of triangles met at the
    // very same distance (along an edge they share), the one of lowest index. kCannot when
    // the mesh no longer matches what the tracer knows.
    virtual Answer Trace(const Vector3& o, const Vector3& d, float maxT, float& t, int& triangle,
                         Vector3 corners[3]) const = 0;

   protected:
    ~Tracer() = default;
  };

  // With a tracer, the mesh's own bounds (GetBounds) must be those of its triangles' corners;
  // the tracer must outlive its use here, or be replaced by another SetSharedMesh first.
  void SetSharedMesh(MeshPtr mesh, const Tracer* tracer = nullptr);
  // The same for a mesh made on demand. With a tracer it is made only for a cast the tracer
  // cannot answer, to build the hierarchy, and not kept; without one it is made and kept.
  void SetSharedSource(MeshSourcePtr source, const Tracer* tracer);
  // The mesh (made anew on each call when it comes from a source), or null.
  MeshPtr sharedMesh() const { return mesh_ ? mesh_ : source_ ? source_->Make() : nullptr; }
  const MeshSourcePtr& sharedSource() const { return source_; }

  Bounds WorldBounds() const override;
  bool RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const override;

 private:
  struct Node {
    float mn[3], mx[3];
    int32_t first;  // leaf: first triangle; inner: the left child (the right one follows it)
    int32_t count;  // triangles in a leaf, 0 for inner nodes
  };
  void Build() const;
  bool RaycastLocal(const Vector3& o, const Vector3& d, float maxT, float& bestT, int& bestTri) const;

  MeshPtr mesh_;
  MeshSourcePtr source_;
  const Tracer* tracer_ = nullptr;
  // The hierarchy, built when the mesh is set without a tracer, or at the first cast the
  // tracer cannot answer.
  mutable bool built_ = false;
  mutable std::vector<float> tri_;  // 9 floats a triangle, in BVH order
  mutable std::vector<int32_t> triIndex_;
  mutable std::vector<Node> nodes_;
  Bounds localBounds_;
};

}  // namespace vw
