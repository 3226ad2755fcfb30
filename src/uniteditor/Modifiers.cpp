/*
 * Hands a build, removal or paint action back to the tool that made it, to be repeated across the
 * mirror plane while `mirror` is on, and hollows the model on a timer while `hollow` is on. The
 * flags are read at the moment of the call, so setting them is enough to switch a modifier.
 */
#include "uniteditor/Modifiers.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "shell/ToolPanel.h"
#include "uniteditor/Building.h"
#include "uniteditor/Coloring.h"
#include "uniteditor/Holder.h"
#include "uniteditor/Removing.h"

namespace vw {

Modifiers* Modifiers::OfToolkit(const Scene& scene) {
  GameObject* kit = scene.FindWithTag("Toolkit");
  return kit ? kit->GetComponent<Modifiers>() : nullptr;
}

void Modifiers::Start() {
  HollowRequest();
  Invoke([this] { HollowRequest(); }, kHollowInterval, kHollowInterval);
}

void Modifiers::activation(bool on) {
  active = on;
  if (inspectorPanel) {
    inspectorPanel->SetActive(on);
    if (auto* panel = inspectorPanel->GetComponent<ToolPanel>()) panel->activated = on;
  }
  // Shown here but not hidden on the way off: tools are switched one after another, and hiding it
  // could undo what the newly chosen tool has just shown.
  if (on && inspectorHolder) inspectorHolder->SetActive(true);
}

void Modifiers::HollowRequest() {
  if (hollow && holder) holder->Hollow(hollowMode);
}

void Modifiers::OnBuild() {
  if (mirror && building) building->Mirror(mirrorMode);
}

void Modifiers::OnRemove() {
  if (mirror && removing) removing->Mirror(mirrorMode);
}

void Modifiers::OnPaint() {
  if (mirror && coloring) coloring->Mirror(mirrorMode);
}

}  // namespace vw
