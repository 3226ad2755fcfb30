/*
 * Flips the target's own active flag on a shortcut; KeyCode::None disables the key, not Toggle
 * itself.
 */
#include "shell/KeyToggle.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace vw {

void KeyToggle::Update() {
  if (key != KeyCode::None && engine().input().ShortcutDown(key)) Toggle();
}

void KeyToggle::Toggle() {
  if (target) target->SetActive(!target->activeSelf());
}

}  // namespace vw
