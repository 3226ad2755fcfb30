/*
 * Keeps a lit flag and repaints a button's images and labels to match.
 */
#include "shell/ButtonState.h"

#include "engine/Image.h"
#include "engine/Text.h"

namespace vw {

void ButtonState::Awake() {
  if (activeByDefault) SetActive();
}

void ButtonState::SetActive() {
  isActive = true;
  SetColor(active);
}

void ButtonState::SetPassive() {
  isActive = false;
  SetColor(passive);
}

// Leaves isActive unchanged; null entries in either list are skipped.
void ButtonState::SetColor(Color color) {
  for (Image* i : images)
    if (i) i->color = color;
  for (Text* t : text)
    if (t) t->color = color;
}

}  // namespace vw
