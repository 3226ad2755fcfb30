// Binds an element's raw pointer events to action lists in the scene: `pointerDown` when a
// press lands on the element, `pointerUp` when that press ends (wherever the pointer is
// then). Nothing fires while the component is disabled.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/PointerEventData.h"

namespace vw {

class EventTrigger : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  Event<> pointerDown;
  Event<> pointerUp;

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
};

}  // namespace vw
