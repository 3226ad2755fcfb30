/*
 * Reads the colour through its pointer every frame, so code that changes the colour need not
 * notify the swatch.
 */
#include "colour/ColorDisplay.h"

#include "engine/GameObject.h"
#include "engine/Image.h"

namespace vw {

void ColorDisplay::Awake() {
  image = gameObject().GetComponent<Image>();
  if (picker) picker->SetActive(true);
}

void ColorDisplay::Update() {
  if (image && color) image->color = *color;
}

void ColorDisplay::TogglePicker() {
  if (picker) picker->SetActive(!picker->activeSelf());
}

}  // namespace vw
