/*
 * Looks the animator up at every call, so Force needs no earlier setup.
 */
#include "shell/Tutorial.h"

#include "engine/Animator.h"
#include "engine/GameObject.h"

namespace vw {

void Tutorial::Force() {
  if (Animator* animator = gameObject().GetComponent<Animator>()) animator->SetTrigger("Start");
}

}  // namespace vw
