// A press-and-release button that turns its own icon a quarter turn clockwise on release
// and then fires the action bound in the scene.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"

namespace vw {

class Animator;

class RotateButton : public Component {
 public:
  Event<> _event;

  void Down();
  void Up();
  void Rotate();

 protected:
  void Start() override;

 private:
  Animator* animator_ = nullptr;
};

}  // namespace vw
