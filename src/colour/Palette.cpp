#include "colour/Palette.h"

#include <algorithm>

#include "colour/ColorPicker.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Scene.h"

namespace vw {

// Tints only: the picker, awake or not yet, gives slot 0 its first colour when it wakes.
void Palette::Awake() { Tint(0); }

void Palette::OnEnable() {
  if (!resetOnEnable) return;
  resetOnEnable = false;
  ResetData();
}

Image* Palette::Swatch(int j) const {
  if (j < 0 || j >= static_cast<int>(slots.size()) || !slots[j]) return nullptr;
  const auto& children = slots[j]->transform().children();
  return children.empty() ? nullptr : children[0]->gameObject().GetComponent<Image>();
}

void Palette::Tint(int i) {
  index = i;
  for (int j = 0; j < static_cast<int>(slots.size()); ++j)
    if (slots[j]) slots[j]->color = j == i ? active : passive;
}

void Palette::SelectSlot(int i) {
  if (i < 0 || i >= static_cast<int>(slots.size())) return;
  Tint(i);
  // A folded-away picker takes the colour too: it writes into the selected slot on its next
  // change, which would otherwise carry the old colour into this one.
  ColorPicker* picker = scene().FindObjectOfType<ColorPicker>(true);
  Image* swatch = Swatch(i);
  if (picker && swatch) picker->SetColor(swatch->color);
}

void Palette::UpdateSelected(Color c) {
  if (Image* swatch = Swatch(index)) swatch->color = c;
}

PaletteData Palette::GetData() const {
  PaletteData data;
  for (int j = 0; j < static_cast<int>(slots.size()); ++j) {
    Image* swatch = Swatch(j);
    Color c = swatch ? swatch->color : Color::Black();
    data.r.push_back(c.r);
    data.g.push_back(c.g);
    data.b.push_back(c.b);
  }
  return data;
}

void Palette::SetData(const PaletteData& data) {
  size_t n = std::min({slots.size(), data.r.size(), data.g.size(), data.b.size()});
  for (size_t j = 0; j < n; ++j)
    if (Image* swatch = Swatch(static_cast<int>(j)))
      swatch->color = Color(data.r[j], data.g[j], data.b[j], 1);
}

void Palette::ResetData() {
  if (!isActiveAndEnabled()) {
    resetOnEnable = true;
    return;
  }
  PaletteData data;
  for (size_t j = 0; j < slots.size(); ++j) {
    Color c = j == 0 ? defColor : passive;
    data.r.push_back(c.r);
    data.g.push_back(c.g);
    data.b.push_back(c.b);
  }
  SetData(data);
}

}  // namespace vw
