// Keyboard shortcuts, each bound by its row: a key, whether Control and Shift are held (as
// the row says, neither more nor fewer), and what it runs. They wait while a text field has
// the keyboard, and while `blocked` says so or said so at the end of the last frame: a dialog
// that a key closes this frame keeps that key to itself.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Input.h"

namespace vw {

class Shortcuts : public Component {
 public:
  struct Row {
    KeyCode key = KeyCode::None;
    bool control = false;
    bool shift = false;
    std::function<void()> action;
  };
  std::vector<Row> rows;
  std::function<bool()> blocked;  // none: never

  // How the key reads on a tooltip: "Ctrl+Shift+S", "1", "Home", "Esc".
  static std::string Describe(const Row& row);
  static std::string KeyName(KeyCode key);

 protected:
  void Update() override;
  void LateUpdate() override;

 private:
  bool wasBlocked_ = false;
};

}  // namespace vw
