/*
 * Shows or hides the element's first child as an on/off mark; with no children only isOn changes.
 */
#include "shell/Toggl.h"

#include "engine/GameObject.h"

namespace vw {

void Toggl::ShowMark(bool shown) {
  const auto& children = transform().children();
  if (!children.empty()) children[0]->gameObject().SetActive(shown);
}

void Toggl::Start() {
  if (!isOn) ShowMark(false);
}

void Toggl::SetOn() {
  isOn = true;
  ShowMark(true);
}

void Toggl::SetOff() {
  isOn = false;
  ShowMark(false);
}

}  // namespace vw
