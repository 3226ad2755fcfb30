/*
 * Passes press and release to an animator looked up once at start, and fires the event on release.
 */
#include "shell/MenuButton.h"

#include "engine/Animator.h"
#include "engine/GameObject.h"

namespace vw {

void MenuButton::Start() { animator_ = gameObject().GetComponent<Animator>(); }

void MenuButton::Down() {
  if (animator_) animator_->SetBool("Pressing", true);
}

void MenuButton::Up() {
  if (animator_) animator_->SetBool("Pressing", false);
  _event.Invoke();
}

}  // namespace vw
