// The tool bar: selecting a button switches on the tool beside it and switches every other
// tool off. `tools` runs parallel to `buttons` (entry i is the tool of button i) and has at
// least as many entries. A tool's enabled switch is its selection state.
//
// On the first frame it selects the tool of id 0. (The frame rate is the settings', applied
// when each scene starts; the tool bar leaves it alone.)
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"

namespace vw {

class ButtonState;

class ToolSelection : public Component {
 public:
  std::vector<ButtonState*> buttons;
  std::vector<Component*> tools;

  // Lights every button whose id matches and enables its tool; every other button goes
  // unlit and its tool off. An id no button has leaves every tool off.
  void SetTool(int id);
  // Heard after every SetTool, with its id.
  Event<int> onSelect;

 protected:
  void Start() override;
};

}  // namespace vw
