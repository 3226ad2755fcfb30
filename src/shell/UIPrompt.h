// The yes/no confirmation dialog. Its own element is the dialog, hidden while no question is
// open; Escape answers no. Show returns at once; the answer arrives through the callback, before the dialog
// hides (so a callback that asks again on the same dialog has it hidden at once).
#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"

namespace vw {

class Text;

class UIPrompt : public Component {
 public:
  // Set in the scene.
  Text* title = nullptr;
  Text* message = nullptr;
  std::function<void(bool)> cb;

  void Show(const std::string& title_, const std::string& message_, std::function<void(bool)> cb_);
  // Bound to the yes (true) and no (false) buttons.
  void Hide(bool confirm);

 protected:
  void Update() override;
};

}  // namespace vw
