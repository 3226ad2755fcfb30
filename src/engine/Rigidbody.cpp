#include "engine/Rigidbody.h"

#include <algorithm>

#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"

namespace vw {

namespace {

// Boxes that merely touch (or overlap by rounding noise) are not in each other's way.
constexpr float kSkin = 1e-4f;

bool Obstacle(const Collider* c, const BoxCollider* self) {
  return c != self && dynamic_cast<const BoxCollider*>(c) && !c->gameObject().IsDestroyed();
}

void Move(Transform& t, int axis, float delta) {
  Vector3 d;
  d[axis] = delta;
  t.SetPosition(t.position() + d);
}

}  // namespace

void Rigidbody::FixedUpdate() {
  if (isKinematic) return;
  float dt = time().fixedDeltaTime;
  const BoxCollider* self = gameObject().GetComponent<BoxCollider>();
  if (self && !self->isActiveAndEnabled()) self = nullptr;

  if (self) Depenetrate(self);

  if (useGravity) velocity += gravity * dt;
  if (grounded_ && friction > 0) {
    float h = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
    float loss = friction * gravity.Magnitude() * dt;
    float keep = h > loss ? (h - loss) / h : 0.0f;
    velocity.x *= keep;
    velocity.z *= keep;
  }
  if (float speed = velocity.Magnitude(); speed > maxSpeed) velocity *= maxSpeed / speed;

  grounded_ = false;
  for (int axis : {1, 0, 2}) {
    float delta = velocity[axis] * dt;
    if (delta == 0) continue;
    if (self)
      Sweep(self, axis, delta);
    else
      Move(transform(), axis, delta);
  }
}

static bool Movable(const Collider* c) {
  const Rigidbody* body = c->gameObject().GetComponent<Rigidbody>();
  return body && !body->isKinematic && body->isActiveAndEnabled();
}

void Rigidbody::Depenetrate(const BoxCollider* self) {
  // Other moving bodies first, fixed boxes last: a body caught between a pusher and another
  // body ends up clear of the pusher and still in the other body, which gives way on its
  // own next step. Resolved the other way round the pusher would walk into the caught body.
  for (bool movable : {true, false})
    for (const Collider* other : scene().physics().colliders())
      if (Obstacle(other, self) && Movable(other) == movable) PushOutOf(other, self);
}

void Rigidbody::PushOutOf(const Collider* other, const BoxCollider* self) {
  Bounds a = self->WorldBounds(), b = other->WorldBounds();
  Vector3 amn = a.Min(), amx = a.Max(), bmn = b.Min(), bmx = b.Max();
  int axis = -1;
  float push = 0;
  for (int i = 0; i < 3; ++i) {
    float up = bmx[i] - amn[i];    // distance to leave through the other's max side
    float down = amx[i] - bmn[i];  // through its min side
    if (up <= kSkin || down <= kSkin) {
      axis = -1;
      break;  // apart on this axis: no overlap at all
    }
    float p = up < down ? up : -down;
    if (axis < 0 || std::fabs(p) < std::fabs(push)) {
      axis = i;
      push = p;
    }
  }
  if (axis < 0) return;
  Move(transform(), axis, push);
  if (push > 0 ? velocity[axis] < 0 : velocity[axis] > 0) velocity[axis] = 0;
  if (axis == 1 && push > 0) grounded_ = true;
}

void Rigidbody::Sweep(const BoxCollider* self, int axis, float delta) {
  Bounds a = self->WorldBounds();
  Vector3 amn = a.Min(), amx = a.Max();
  bool blocked = false;
  for (const Collider* other : scene().physics().colliders()) {
    if (!Obstacle(other, self)) continue;
    Bounds b = other->WorldBounds();
    Vector3 bmn = b.Min(), bmx = b.Max();
    bool across = true;
    for (int i = 0; i < 3 && across; ++i)
      if (i != axis) across = amx[i] - bmn[i] > kSkin && bmx[i] - amn[i] > kSkin;
    if (!across) continue;
    if (delta < 0 && bmx[axis] <= amn[axis] + kSkin) {
      float limit = bmx[axis] - amn[axis];
      if (limit > delta) {
        delta = limit;
        blocked = true;
      }
    } else if (delta > 0 && bmn[axis] >= amx[axis] - kSkin) {
      float limit = bmn[axis] - amx[axis];
      if (limit < delta) {
        delta = limit;
        blocked = true;
      }
    }
  }
  Move(transform(), axis, delta);
  if (blocked) {
    if (axis == 1 && velocity.y < 0) grounded_ = true;
    velocity[axis] = 0;
  }
}

}  // namespace vw
