/*
 * Drops a copy at once, then repeats push and drop from an endless coroutine.
 */
#include "shell/AnimHandler.h"

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace vw {

void AnimHandler::Start() {
  Drop();
  // This second and the loop's own first wait put the next drop at 2 seconds.
  Invoke([this] { StartRoutine(Repeat()); }, 1);
}

void AnimHandler::Drop() {
  Vector3 at = fallPoint ? fallPoint->position() : transform().position();
  GameObject& copy = faller.Instantiate(scene(), at);
  scene().Destroy(copy, kLifetime);
  ++dropped_;
}

Routine AnimHandler::Repeat() {
  for (;;) {
    co_await WaitForSeconds{1};
    if (pusher) pusher->Play(kPushState);
    Drop();
  }
}

}  // namespace vw
