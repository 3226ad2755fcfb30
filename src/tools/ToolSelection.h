// The tool bar: selecting a button switches on the tool beside it and switches every other
// tool off. `tools` runs parallel to `buttons` (entry i is the tool of button i) and has at
// least as many entries. A tool's enabled switch is its selection state.
//
// At creation the tool bar lifts the frame-rate cap (the settings put their own limit in
// place when they load); on the first frame it selects the tool of id 0.
#pragma once

#include <vector>

#include "engine/Component.h"

namespace vw {

class ButtonState;

class ToolSelection : public Component {
 public:
  std::vector<ButtonState*> buttons;
  std::vector<Component*> tools;

  // Lights every button whose id matches and enables its tool; every other button goes
  // unlit and its tool off. An id no button has leaves every tool off.
  void SetTool(int id);

 protected:
  void Awake() override;
  void Start() override;
};

}  // namespace vw
