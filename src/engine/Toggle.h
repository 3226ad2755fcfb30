// An on/off switch flipped by a click. `checkmark`, when set, is enabled exactly while the
// toggle is on; without one the front-end draws a check box at the element's left.
#pragma once

#include "engine/Event.h"
#include "engine/Selectable.h"

namespace vw {

class Graphic;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  Graphic* checkmark = nullptr;
  Event<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // Notifies onValueChanged when the state changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void OnPointerClick(PointerEventData& data) override;

 protected:
  void Awake() override { SetIsOnWithoutNotify(isOn_); }

 private:
  bool isOn_ = false;
};

}  // namespace vw
