/*
 * Sizes the shared tip from the text's length, places it beside the hovered element and notes in
 * showing_ that this instance put it up.
 */
#include "shell/Tooltip.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"

namespace vw {

void Tooltip::OnPointerHover(PointerEventData&) {
  if (!tip || text.empty()) return;
  RectTransform* self = gameObject().GetComponent<RectTransform>();
  if (!self) return;
  if (label) label->text = text;
  const Rect r = self->rect();
  const float width = static_cast<float>(text.size()) * charWidth + padding;
  const float screen = static_cast<float>(engine().services().screenWidth);
  float x = r.x + r.width + gap;
  // On a screen 800 wide, an element at 700, 80 wide, with four characters needs 56 from 788; that
  // passes 800, so x becomes 636.
  if (x + width > screen) x = std::max(0.0f, r.x - gap - width);
  tip->Place({0, 0}, {x, r.y + (r.height - height) * 0.5f}, {width, height});
  tip->gameObject().SetActive(true);
  showing_ = true;
}

void Tooltip::OnPointerExit(PointerEventData&) { Hide(); }

void Tooltip::OnDisable() { Hide(); }

void Tooltip::Hide() {
  // Without the showing_ check, disabling an element that is not hovered would hide another one's
  // tip.
  if (showing_ && tip) tip->gameObject().SetActive(false);
  showing_ = false;
}

}  // namespace vw
