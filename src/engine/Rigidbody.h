// Simple motion for box-shaped objects: gravity, resting contact and friction, enough for
// objects that fall, land, stack and get shoved by a moving box. Not a physics engine.
//
// The body's shape is the world bounds of the BoxCollider on its own object; without one it
// moves but touches nothing. Every fixed step a body that is not kinematic:
//   1. is pushed out of any box it overlaps (one moved into it, or it was created inside
//      one), along the axis of least overlap, and loses the velocity that points into it;
//      other moving bodies are resolved first and fixed or kinematic boxes last, so a body
//      squeezed by a pusher gives way toward the other body, which moves on in its own step;
//   2. gains gravity and, while resting on something, loses horizontal speed to friction;
//   3. moves by its velocity one axis at a time (y, then x, then z), stopping flush against
//      the first box in its way and losing the velocity along that axis.
// Obstacles are the other enabled BoxColliders of the scene, those of other bodies
// included; bodies are stepped in scene order, so the result is the same on every run.
// Bodies do not rotate and do not bounce. A kinematic body is moved only by whoever sets its
// transform; the others collide with it.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace vw {

class BoxCollider;
class Collider;

class Rigidbody : public Component {
 public:
  Vector3 velocity;
  Vector3 gravity{0, -9.81f, 0};
  bool useGravity = true;
  bool isKinematic = false;
  // Deceleration of horizontal sliding while resting, as a fraction of gravity's strength.
  float friction = 0.6f;
  // Speed limit, units per second, so a long fall cannot tunnel through thin boxes.
  float maxSpeed = 30;

  // Something held the body up during the last step.
  bool grounded() const { return grounded_; }

 protected:
  void FixedUpdate() override;

 private:
  void Depenetrate(const BoxCollider* self);
  void PushOutOf(const Collider* other, const BoxCollider* self);
  void Sweep(const BoxCollider* self, int axis, float delta);

  bool grounded_ = false;
};

}  // namespace vw
