/*
 * Only the local pose is stored; world values are worked out on each call by walking up the parent
 * chain, so nothing needs refreshing when a parent moves. The world setters go the other way,
 * through the parent's inverse, and store a local value. SetParent keeps both ends of a link in
 * step, parent_ here and children_ in the parent.
 */
#include "engine/Transform.h"

#include <algorithm>

namespace vw {

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return;
  // Read before the link changes, since the same local values give another world pose under the
  // new parent.
  Vector3 p = position();
  Quaternion r = rotation();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  // Scale is not carried over: localScale stays as it is, so the world size follows the new
  // parent.
  if (keepWorld) {
    SetPosition(p);
    SetRotation(r);
  }
}

Vector3 Transform::position() const {
  if (!parent_) return localPosition;
  return parent_->TransformPoint(localPosition);
}

void Transform::SetPosition(Vector3 p) { localPosition = parent_ ? parent_->InverseTransformPoint(p) : p; }

Quaternion Transform::rotation() const {
  if (!parent_) return localRotation;
  return parent_->rotation() * localRotation;
}

void Transform::SetRotation(Quaternion q) {
  localRotation = parent_ ? (parent_->rotation().Inverse() * q).Normalized() : q;
}

Vector3 Transform::lossyScale() const {
  if (!parent_) return localScale;
  return Vector3::Scale(parent_->lossyScale(), localScale);
}

void Transform::Translate(Vector3 delta, Space space) {
  SetPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::Rotate(Vector3 e, Space space) {
  Quaternion q = Quaternion::Euler(e);
  if (space == Space::Self)
    localRotation = (localRotation * q).Normalized();
  else
    SetRotation((q * rotation()).Normalized());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
  Quaternion q = Quaternion::AngleAxis(degrees, axis);
  // Turning (3,0,0) by 180 degrees about Y around (1,0,0) takes the offset (2,0,0) to (-2,0,0), so
  // the position becomes (-1,0,0).
  SetPosition(point + q * (position() - point));
  SetRotation((q * rotation()).Normalized());
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
  Vector3 f = target - position();
  // A target within a millionth of a unit gives no usable direction, so the rotation is kept.
  if (f.SqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(f, worldUp));
}

Matrix4x4 Transform::localToWorldMatrix() const {
  Matrix4x4 local = Matrix4x4::TRS(localPosition, localRotation, localScale);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

bool Transform::IsIdentity() const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (!(t->localPosition == Vector3::Zero()) || !(t->localScale == Vector3::One())) return false;
    Quaternion q = t->localRotation;
    if (!(q.x == 0 && q.y == 0 && q.z == 0)) return false;
  }
  return true;
}

}  // namespace vw
