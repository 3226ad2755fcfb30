/*
 * The pointer handlers only choose a target colour and fire events; Update moves the image towards
 * that target. Start takes the image's colour as the base that each press multiplies.
 */
#include "shell/UIButton.h"

#include "engine/GameObject.h"
#include "engine/Image.h"

namespace vw {

void UIButton::Start() {
  image = overrideGraphic ? overrideGraphic : gameObject().GetComponent<Image>();
  if (image) saved = target = image->color;
}

void UIButton::OnEnable() {
  target = saved;
  if (image && colorControl) image->color = target;
}

void UIButton::Update() {
  if (!colorControl || !image) return;
  // With smoothing 3, a channel going from 1.0 to 0.8 reads 0.933 after one frame and 0.889 after
  // two; smoothing 0 jumps at once.
  float t = mathf::Clamp01(smoothing != 0 ? 1 / smoothing : 1.0f);
  Color& c = image->color;
  c = Color(mathf::LerpUnclamped(c.r, target.r, t), mathf::LerpUnclamped(c.g, target.g, t),
            mathf::LerpUnclamped(c.b, target.b, t), mathf::LerpUnclamped(c.a, target.a, t));
}

void UIButton::OnPointerDown(PointerEventData& data) {
  if (!isActiveAndEnabled()) return;
  target =
      Color(saved.r * multiplier.r, saved.g * multiplier.g, saved.b * multiplier.b, saved.a * multiplier.a);
  downPos = data.position;
  PointerDown.Invoke();
}

void UIButton::OnPointerUp(PointerEventData& data) {
  if (!isActiveAndEnabled()) return;
  target = saved;
  if (moveAllowed || Vector2::Distance(downPos, data.position) < kMoveLimit) PointerUp.Invoke();
}

}  // namespace vw
