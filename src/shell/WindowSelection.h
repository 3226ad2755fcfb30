// The window bar: shows one window at a time. buttons[i] and windows[i] are a pair; SetWindow
// lights every button whose id matches and shows its window, and unlights and hides the rest
// (an id that no button has hides every window). Window 0 is shown when the bar starts.
#pragma once

#include <vector>

#include "engine/Component.h"

namespace vw {

class ButtonState;
class GameObject;

class WindowSelection : public Component {
 public:
  // Set in the scene; windows has at least as many entries as buttons.
  std::vector<ButtonState*> buttons;
  std::vector<GameObject*> windows;

  // Bound to the bar's buttons; also called with 0 after a project was saved or opened.
  void SetWindow(int id);
  // The id last passed to SetWindow.
  int current() const { return current_; }

 protected:
  void Start() override { SetWindow(0); }

 private:
  int current_ = 0;
};

}  // namespace vw
