/*
 * Copies the panel's choice into the toolkit's Modifiers, which holds the hollow flag and mode.
 * ShowMode touches only the check marks and `mode`.
 */
#include "uniteditor/AutoHollowModifier.h"

#include "engine/Scene.h"
#include "shell/CheckMark.h"
#include "uniteditor/Modifiers.h"

namespace vw {

void AutoHollowModifier::OnEnable() {
  Modifiers* m = Modifiers::OfToolkit(scene());
  if (!m) return;
  m->hollow = true;
  // Hollowing starts in the toolkit's mode, so the panel shows that one lit.
  ShowMode(m->hollowMode);
}

// Lights one mark and clears the other, either of which may be null. OnEnable uses this, not
// SetMode, as it only reads the toolkit's mode.
void AutoHollowModifier::ShowMode(HollowMode m) {
  CheckMark* on = m == HollowMode::All ? all : steady;
  CheckMark* off = m == HollowMode::All ? steady : all;
  if (on) on->SetOn();
  if (off) off->SetOff();
  mode = m;
}

void AutoHollowModifier::SetMode(HollowMode m) {
  ShowMode(m);
  if (Modifiers* mods = Modifiers::OfToolkit(scene())) {
    mods->hollow = true;
    mods->hollowMode = m;
  }
}

void AutoHollowModifier::Stop() {
  if (Modifiers* m = Modifiers::OfToolkit(scene())) m->hollow = false;
}

}  // namespace vw
