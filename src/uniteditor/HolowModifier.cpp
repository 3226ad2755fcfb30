/*
 * Switches automatic hollowing on when enabled and off on Stop, through the toolkit's Modifiers.
 * Enabling leaves the mode and toggles as they are; SetMode updates both and turns hollowing on
 * again.
 */
#include "uniteditor/HolowModifier.h"

#include "engine/Scene.h"
#include "shell/Toggl.h"
#include "uniteditor/Modifiers.h"

namespace vw {

void HolowModifier::OnEnable() {
  if (Modifiers* m = Modifiers::OfToolkit(scene())) m->hollow = true;
}

void HolowModifier::SetMode(HollowMode m) {
  Toggl* on = m == HollowMode::All ? all : steady;
  Toggl* off = m == HollowMode::All ? steady : all;
  if (on) on->SetOn();
  if (off) off->SetOff();
  mode = m;
  if (Modifiers* mods = Modifiers::OfToolkit(scene())) {
    mods->hollow = true;
    mods->hollowMode = m;
  }
}

void HolowModifier::Stop() {
  if (Modifiers* m = Modifiers::OfToolkit(scene())) m->hollow = false;
}

}  // namespace vw
