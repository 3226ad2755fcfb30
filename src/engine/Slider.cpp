/*
 * Turns a pointer position into a fraction of the rectangle, then into a value. Changes by pointer
 * or fraction end in SetValue, which sanitizes the value and notifies listeners.
 */
#include "engine/Slider.h"

#include <cmath>

#include "engine/RectTransform.h"

namespace vw {

float Slider::Sanitize(float v) const {
  float lo = std::fmin(minValue, maxValue), hi = std::fmax(minValue, maxValue);
  v = mathf::Clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::SetValueWithoutNotify(float v) { value_ = Sanitize(v); }

void Slider::SetValue(float v) {
  float next = Sanitize(v);
  // Compared after sanitizing, so with whole numbers a drag from 3.1 to 3.4 stays at 3 and fires
  // nothing.
  if (next == value_) return;
  value_ = next;
  onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  // Also holds for a reversed range: from 10 to 0, value 7 gives -3 / -10 = 0.3.
  return mathf::Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * mathf::Clamp01(t)); }

void Slider::SetFromPointer(Vector2 p) {
  RectTransform* rt = rectTransform();
  if (!rt || !IsInteractable()) return;
  Rect r = rt->rect();
  bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  float t =
      horizontal ? (r.width > 0 ? (p.x - r.x) / r.width : 0) : (r.height > 0 ? (p.y - r.y) / r.height : 0);
  // A press 50 pixels into a width of 200 gives 0.25, or 0.75 from right to left.
  if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
  SetFromPointer(data.position);
}

void Slider::OnDrag(PointerEventData& data) { SetFromPointer(data.position); }

}  // namespace vw
