// Base of the interactive widgets (buttons, toggles, sliders, input fields, dropdowns). A
// selectable makes its element a pointer target even without a graphic. It reacts only while
// interactable, enabled and shown; `pressed` tells the front-end to draw the pressed look.
#pragma once

#include "engine/Component.h"
#include "engine/PointerEventData.h"

namespace vw {

class RectTransform;

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  bool interactable = true;

  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  bool pressed() const { return pressed_; }
  RectTransform* rectTransform() const;

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;

 protected:
  void OnDisable() override { pressed_ = false; }

 private:
  bool pressed_ = false;
};

}  // namespace vw
