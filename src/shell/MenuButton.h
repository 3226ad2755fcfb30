// A menu button whose press and release are shown by its element's animation: Down sets the
// controller's boolean "Pressing", Up clears it and then invokes `_event`. Down and Up are
// bound to the element's press and release in the scene. Without an animation controller on
// the element the button still invokes `_event`.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"

namespace vw {

class Animator;

class MenuButton : public Component {
 public:
  Event<> _event;

  void Down();
  void Up();

 protected:
  void Start() override;

 private:
  Animator* animator_ = nullptr;
};

}  // namespace vw
