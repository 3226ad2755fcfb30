// The colour picker: a hue slider and a saturation/value square with a marker on it. The
// square's material draws every saturation (across) and value (up) of the hue in its float
// "_H". The picked colour is the editor's current drawing colour, written to `*color` (the
// session's, set in the scene), and every change of it is also written into the palette's
// selected slot.
//
// The marker is an element over the square; its local position is its pivot's offset from
// the centre of the square, so (-w/2, -h/2) is saturation 0, value 0 and (w/2, h/2) is
// saturation 1, value 1. The slider's value is the hue, kept in 0..1. Scene data binds
// Refresh to the slider's value changes.
//
// When the picker first becomes active it takes the square's rectangle, centres the marker
// and applies it: the first colour is HSV(slider value, 0.5, 0.5).
#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/PointerEventData.h"
#include "engine/Rect.h"

namespace vw {

class Material;
class RectTransform;
class Slider;

class ColorPicker : public Component, public IPointerDownHandler, public IDragHandler {
 public:
  // The current drawing colour, alpha 1 once the picker has woken; null: the picker sets the
  // palette's slot only.
  Color* color = nullptr;

  RectTransform* marker = nullptr;
  std::shared_ptr<Material> spectrum;
  Slider* slider = nullptr;
  Rect rect;  // the square's rectangle, taken when the picker wakes
  float lastS = 0;
  float lastV = 0;

  // Makes `c` current (alpha ignored: the colour goes through hue, saturation and value) and
  // moves slider and marker to it.
  void SetColor(Color c);
  // The current colour from the slider's hue and s, v; h is not used.
  void UpdateColor(float h, float s, float v);
  // After a change of the slider: the square shows its hue and the colour follows.
  void Refresh();
  // Clamps the marker onto the square and takes saturation and value from where it sits.
  void ProcessPEDPos();

  // The marker follows the pointer, clamped to the square.
  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;

 protected:
  void Awake() override;

 private:
  Vector2 MarkerLocal() const;
  void SetMarkerLocal(Vector2 local);
  float Hue();  // the slider's value clamped to 0..1 and written back; 0 without a slider
  RectTransform* square_ = nullptr;
};

}  // namespace vw
