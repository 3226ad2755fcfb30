// Shows `target` when `key` goes down while it is hidden, and hides it when it is shown: a
// developer switch for read-outs. The key is a shortcut: typing into a text field never
// toggles. It must sit on an element that stays shown, since a hidden
// element gets no per-frame calls.
#pragma once

#include "engine/Component.h"
#include "engine/Input.h"

namespace vw {

class GameObject;

class KeyToggle : public Component {
 public:
  KeyCode key = KeyCode::None;
  GameObject* target = nullptr;

  void Toggle();

 protected:
  void Update() override;
};

}  // namespace vw
