/*
 * Keeps a chosen index within the options and lays out the open list from the element's own
 * rectangle. A click on a closed dropdown opens it; a click while open is matched against the
 * option rectangles, closes the list and may change the value.
 */
#include "engine/Dropdown.h"

#include "engine/Engine.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"

namespace vw {

int Dropdown::Clamp(int index) const {
  if (options.empty() || index < 0) return 0;
  return index >= static_cast<int>(options.size()) ? static_cast<int>(options.size()) - 1 : index;
}

void Dropdown::RefreshShownValue() {
  // Clamped again because options may have shrunk since the value was set; no listener is told.
  value_ = Clamp(value_);
  if (captionText) captionText->text = options.empty() ? std::string() : options[value_];
}

void Dropdown::SetValueWithoutNotify(int index) {
  value_ = Clamp(index);
  RefreshShownValue();
}

void Dropdown::SetValue(int index) {
  int next = Clamp(index);
  // Compares the clamped index: with three options and value 2, SetValue(9) notifies nobody.
  if (next == value_) return;
  SetValueWithoutNotify(next);
  onValueChanged.Invoke(value_);
}

void Dropdown::Show() {
  if (IsInteractable() && !options.empty()) expanded_ = true;
}

void Dropdown::Hide() { expanded_ = false; }

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  expanded_ = false;
}

Rect Dropdown::ListRect() const {
  RectTransform* rt = rectTransform();
  if (!rt) return {};
  Rect r = rt->rect();
  float item = itemHeight > 0 ? itemHeight : r.height;
  float h = item * static_cast<float>(options.size());
  // Below the element unless that runs off the bottom of the screen and above fits better.
  float top = static_cast<float>(engine().services().screenHeight);
  // y grows upward. At y 50, height 30 and h 90, the list would reach -40, so it starts at 80 if
  // 170 is within the screen.
  if (r.y - h < 0 && r.y + r.height + h <= top) return {r.x, r.y + r.height, r.width, h};
  return {r.x, r.y - h, r.width, h};
}

Rect Dropdown::OptionRect(int index) const {
  Rect list = ListRect();
  float item = options.empty() ? 0 : list.height / static_cast<float>(options.size());
  // Option 0 at the top of the list.
  return {list.x, list.y + list.height - item * static_cast<float>(index + 1), list.width, item};
}

int Dropdown::OptionAt(Vector2 p) const {
  if (!expanded_) return -1;
  for (int i = 0; i < static_cast<int>(options.size()); ++i)
    if (OptionRect(i).Contains(p)) return i;
  return -1;
}

void Dropdown::OnPointerClick(PointerEventData& data) {
  if (!IsInteractable()) return;
  if (!expanded_) {
    Show();
    return;
  }
  int option = OptionAt(data.position);
  // OptionAt answers -1 once the list is closed, so the option is looked up before this.
  Hide();
  if (option >= 0) SetValue(option);
}

}  // namespace vw
