// Position, rotation and scale of a scene object, relative to its parent.
#pragma once

#include <vector>

#include "engine/Math.h"

namespace vw {

class GameObject;

enum class Space { World, Self };

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  // Parent and children point at each other by address, so a copy would carry links that its
  // relatives do not return.
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }

  Vector3 localPosition;
  Quaternion localRotation;
  // A zero component leaves the matrix without an inverse, which InverseTransformPoint needs, and
  // through it SetPosition on the children.
  Vector3 localScale = Vector3::One();

  Transform* parent() const { return parent_; }
  const std::vector<Transform*>& children() const { return children_; }
  // Keeps the world pose when `keepWorld` is true.
  void SetParent(Transform* parent, bool keepWorld = true);

  Vector3 position() const;
  void SetPosition(Vector3 p);
  Quaternion rotation() const;
  void SetRotation(Quaternion q);
  Vector3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  Vector3 lossyScale() const;

  Vector3 forward() const { return rotation() * Vector3::Forward(); }
  Vector3 right() const { return rotation() * Vector3::Right(); }
  Vector3 up() const { return rotation() * Vector3::Up(); }

  void Translate(Vector3 delta, Space space = Space::Self);
  void Rotate(Vector3 eulerDegrees, Space space = Space::Self);
  void RotateAround(Vector3 point, Vector3 axis, float degrees);
  void LookAt(Vector3 target, Vector3 worldUp = Vector3::Up());

  Matrix4x4 localToWorldMatrix() const;
  // Built and inverted anew on each call; for many points, fetch the matrix once and reuse it.
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
  Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
  // Applies rotation only, so the length of `d` is kept whatever the scale; TransformPoint applies
  // scale and position as well.
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
  Vector3 InverseTransformDirection(Vector3 d) const { return rotation().Inverse() * d; }
  // True when this transform and its parents are all untransformed.
  bool IsIdentity() const;

 private:
  friend class GameObject;
  GameObject& owner_;
  // Null at a root. The links must not form a loop, because the world getters follow them until
  // they reach null.
  Transform* parent_ = nullptr;
  // Plain pointers that SetParent appends to and erases from; the transforms are not owned here.
  std::vector<Transform*> children_;
};

}  // namespace vw
