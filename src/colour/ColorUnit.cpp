/*
 * Takes the shade as the image shows it now, darkness included, and hands it to the nearest
 * FinalColor and the preview.
 */
#include "colour/ColorUnit.h"

#include "colour/ColorPreviewUpdater.h"
#include "colour/FinalColor.h"
#include "engine/GameObject.h"
#include "engine/Image.h"

namespace vw {

void ColorUnit::SetFinalColor() {
  auto* image = gameObject().GetComponent<Image>();
  if (!image) return;
  Color c = image->color;
  if (FinalColor* f = FinalColor::FindFrom(gameObject())) f->color = c;
  if (cpu) cpu->Force(c);
}

}  // namespace vw
