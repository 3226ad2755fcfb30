/*
 * A click on an interactable toggle goes through SetIsOn, which ignores an unchanged state and
 * updates the checkmark before listeners hear.
 */
#include "engine/Toggle.h"

#include "engine/Graphic.h"

namespace vw {

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  if (checkmark) checkmark->SetEnabled(on);
}

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  SetIsOnWithoutNotify(on);
  onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (IsInteractable()) SetIsOn(!isOn_);
}

}  // namespace vw
