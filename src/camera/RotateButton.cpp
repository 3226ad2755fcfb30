/*
 * Shows the press through an animator, if the object has one, and on release turns the object by
 * 90 degrees about z before it fires the event.
 */
#include "camera/RotateButton.h"

#include "engine/Animator.h"
#include "engine/GameObject.h"

namespace vw {

void RotateButton::Start() { animator_ = gameObject().GetComponent<Animator>(); }

void RotateButton::Down() {
  if (animator_) animator_->SetBool("Pressing", true);
}

void RotateButton::Up() {
  if (animator_) animator_->SetBool("Pressing", false);
  Rotate();
  _event.Invoke();
}

void RotateButton::Rotate() {
  Vector3 e = transform().eulerAngles();
  transform().SetEulerAngles(Vector3(e.x, e.y, e.z - 90));
}

}  // namespace vw
