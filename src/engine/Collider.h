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

 protected:
  void OnEnable() override;
  void OnDisable() override;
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
// rebuilt whenever the mesh is set, so the next ray cast sees the new shape.
class MeshCollider : public Collider {
 public:
  void SetSharedMesh(MeshPtr mesh);
  const MeshPtr& sharedMesh() const { return mesh_; }

  Bounds WorldBounds() const override;
  bool RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const override;

 private:
  struct Node {
    float mn[3], mx[3];
    int32_t first;  // leaf: first triangle; inner: the left child (the right one follows it)
    int32_t count;  // triangles in a leaf, 0 for inner nodes
  };
  void Build();
  bool RaycastLocal(const Vector3& o, const Vector3& d, float maxT, float& bestT, int& bestTri) const;

  MeshPtr mesh_;
  std::vector<float> tri_;  // 9 floats a triangle, in BVH order
  std::vector<int32_t> triIndex_;
  std::vector<Node> nodes_;
  Bounds localBounds_;
};

}  // namespace vw
