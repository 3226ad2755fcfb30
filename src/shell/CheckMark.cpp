/*
 * Keeps `isOn` and the active state of the element's first child in step; without children only
 * the flag changes.
 */
#include "shell/CheckMark.h"

#include "engine/GameObject.h"

namespace vw {

void CheckMark::ShowMark(bool shown) {
  const auto& children = transform().children();
  if (!children.empty()) children[0]->gameObject().SetActive(shown);
}

void CheckMark::Start() {
  if (!isOn) ShowMark(false);
}

void CheckMark::SetOn() {
  isOn = true;
  ShowMark(true);
}

void CheckMark::SetOff() {
  isOn = false;
  ShowMark(false);
}

}  // namespace vw
