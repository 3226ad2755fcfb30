// A value between minValue and maxValue, set by pressing or dragging along the element's
// rectangle (the pointer's place along the slider's direction maps linearly to the range) or
// from code. Values are clamped to the range, and rounded to whole numbers when
// `wholeNumbers` is set; onValueChanged fires whenever the stored value changes.
#pragma once

#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Selectable.h"

namespace vw {

class Slider : public Selectable, public IDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  Direction direction = Direction::LeftToRight;
  Event<float> onValueChanged;

  // How the front-end draws it: a track, the part of it up to the value, and a round handle.
  Color trackColor{0.80f, 0.81f, 0.84f, 1};
  Color fillColor{0.25f, 0.55f, 0.95f, 1};
  Color handleColor{1, 1, 1, 1};

  float value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // The value as 0..1 of the range (0 when the range is empty).
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;

 private:
  float Sanitize(float v) const;
  void SetFromPointer(Vector2 position);
  float value_ = 0;
};

}  // namespace vw
