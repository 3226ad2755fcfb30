/*
 * Runs the derived button's Act on release and only then restores the header's colour; without an
 * image just the tint is lost.
 */
#include "uniteditor/OneShotModifier.h"

#include "engine/Image.h"

namespace vw {

void OneShotModifier::Start() {
  if (top) top->color = defColor;
}

void OneShotModifier::OnPointerDown(PointerEventData&) {
  if (top) top->color = actColor;
}

void OneShotModifier::OnPointerUp(PointerEventData&) {
  Act();
  if (top) top->color = defColor;
}

}  // namespace vw
