/*
 * Turns the slider and marker into one colour and passes it on. Marker input goes through
 * ProcessPEDPos and slider input through Refresh; both end in UpdateColor, which remembers s and v
 * so that a change of hue can reuse them. SetColor runs the other way, from a colour to the
 * controls.
 */
#include "colour/ColorPicker.h"

#include "colour/Palette.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "engine/Slider.h"

namespace vw {

void ColorPicker::Awake() {
  square_ = gameObject().GetComponent<RectTransform>();
  // Must come before ProcessPEDPos, which clamps and divides by this size.
  if (square_) rect = square_->rect();
  SetMarkerLocal({0, 0});
  ProcessPEDPos();
  Refresh();
}

Vector2 ColorPicker::MarkerLocal() const {
  if (!marker || !square_) return {};
  return marker->position() - square_->rect().center();
}

void ColorPicker::SetMarkerLocal(Vector2 local) {
  if (marker && square_) marker->SetPosition(square_->rect().center() + local);
}

float ColorPicker::Hue() {
  if (!slider) return 0;
  // Without notification: a change here would only run Refresh, which clamps again.
  slider->SetValueWithoutNotify(mathf::Clamp01(slider->value()));
  return slider->value();
}

void ColorPicker::ProcessPEDPos() {
  float w = rect.width, h = rect.height;
  Vector2 p = MarkerLocal();
  p.x = mathf::Clamp(p.x, -w / 2, w / 2);
  p.y = mathf::Clamp(p.y, -h / 2, h / 2);
  SetMarkerLocal(p);
  // On a square 200 wide, a marker at x = 50 gives (50 + 100) / 200 = 0.75. An empty square gives
  // 0 instead of dividing by zero.
  float s = w > 0 ? (p.x + w / 2) / w : 0;
  float v = h > 0 ? (p.y + h / 2) / h : 0;
  UpdateColor(s, s, v);
}

void ColorPicker::UpdateColor(float /*h*/, float s, float v) {
  lastS = s;
  lastV = v;
  const Color picked = Color::HSVToRGB(Hue(), s, v);
  if (color) *color = picked;
  if (Palette* palette = scene().FindObjectOfType<Palette>(true)) palette->UpdateSelected(picked);
}

void ColorPicker::Refresh() {
  float hue = Hue();
  if (spectrum) spectrum->SetFloat("_H", hue);
  UpdateColor(hue, lastS, lastV);
}

void ColorPicker::SetColor(Color c) {
  float h = 0, s = 0, v = 0;
  Color::RGBToHSV(c, h, s, v);
  // Stores s and v before the slider moves, because the Refresh it triggers reads lastS and lastV.
  UpdateColor(s, s, v);
  // The slider's change event runs Refresh, which brings "_H" and the colour to hue h; with
  // no change the colour above already has it.
  if (slider) slider->SetValue(h);
  float w = rect.width, hh = rect.height;
  // Inverse of the mapping in ProcessPEDPos: s = 0.75 on a width of 200 gives x = 50.
  SetMarkerLocal({s * w - w / 2, v * hh - hh / 2});
}

void ColorPicker::OnPointerDown(PointerEventData& data) {
  // The raw pointer position may lie outside the square; ProcessPEDPos pulls the marker back.
  if (marker) marker->SetPosition(data.position);
  ProcessPEDPos();
}

void ColorPicker::OnDrag(PointerEventData& data) { OnPointerDown(data); }

}  // namespace vw
