/*
 * Accepts a press only while the widget is interactable, but clears it on any release, whatever
 * the state then.
 */
#include "engine/Selectable.h"

#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace vw {

RectTransform* Selectable::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }

void Selectable::OnPointerDown(PointerEventData&) {
  if (IsInteractable()) pressed_ = true;
}

void Selectable::OnPointerUp(PointerEventData&) { pressed_ = false; }

}  // namespace vw
