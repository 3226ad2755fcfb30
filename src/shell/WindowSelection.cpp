/*
 * Switches each button and its paired window in one pass, so windows beyond the last button are
 * left as they are.
 */
#include "shell/WindowSelection.h"

#include "engine/GameObject.h"
#include "shell/ButtonState.h"

namespace vw {

void WindowSelection::SetWindow(int id) {
  current_ = id;
  for (size_t i = 0; i < buttons.size(); ++i) {
    ButtonState* button = buttons[i];
    GameObject* window = i < windows.size() ? windows[i] : nullptr;
    // A null button is never chosen, so its window is hidden.
    const bool chosen = button && button->id == id;
    if (button) {
      if (chosen)
        button->SetActive();
      else
        button->SetPassive();
    }
    if (window) window->SetActive(chosen);
  }
}

}  // namespace vw
