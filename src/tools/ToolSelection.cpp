/*
 * Sets each button's look and its tool's enabled switch from one id comparison, then announces the
 * id.
 */
#include "tools/ToolSelection.h"

#include "engine/Engine.h"
#include "shell/ButtonState.h"

namespace vw {

void ToolSelection::Start() { SetTool(0); }

void ToolSelection::SetTool(int id) {
  for (size_t i = 0; i < buttons.size(); ++i) {
    bool on = buttons[i] && buttons[i]->id == id;
    if (buttons[i]) {
      if (on)
        buttons[i]->SetActive();
      else
        buttons[i]->SetPassive();
    }
    // A null button matches no id, so its tool goes off.
    if (i < tools.size() && tools[i]) tools[i]->SetEnabled(on);
  }
  onSelect.Invoke(id);
}

}  // namespace vw
