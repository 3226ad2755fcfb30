/*
 * Passes a pointer click on to onClick, but only while IsInteractable() holds.
 */
#include "engine/Button.h"

namespace vw {

void Button::OnPointerClick(PointerEventData&) {
  if (IsInteractable()) onClick.Invoke();
}

}  // namespace vw
