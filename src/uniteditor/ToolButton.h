// One button of the unit editor's tool bar. Its release selects its tool; its animation
// boolean "active" follows `selected` every fixed step.
#pragma once

#include "engine/Component.h"
#include "engine/PointerEventData.h"
#include "uniteditor/ToolMode.h"

namespace vw {

class Animator;
class ToolManager;

class ToolButton : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  ToolMode mode = ToolMode::Build;
  bool selected = false;

  // Bound to the button's release.
  void PointerUp();
  // Taking the press makes this element the one that receives the release.
  void OnPointerDown(PointerEventData&) override {}
  void OnPointerUp(PointerEventData&) override { PointerUp(); }

 protected:
  void Start() override;
  void FixedUpdate() override;

 private:
  void FindParts();
  Animator* animator_ = nullptr;
  ToolManager* manager_ = nullptr;
};

}  // namespace vw
