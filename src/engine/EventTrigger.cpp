/*
 * Passes presses and releases to the bound listeners without the event data.
 */
#include "engine/EventTrigger.h"

namespace vw {

void EventTrigger::OnPointerDown(PointerEventData&) {
  if (isActiveAndEnabled()) pointerDown.Invoke();
}

void EventTrigger::OnPointerUp(PointerEventData&) {
  if (isActiveAndEnabled()) pointerUp.Invoke();
}

}  // namespace vw
