#include "uniteditor/AutoHollowModifier.h"

#include "engine/Scene.h"
#include "shell/CheckMark.h"
#include "uniteditor/Modifiers.h"

namespace vw {

void AutoHollowModifier::OnEnable() {
  if (Modifiers* m = Modifiers::OfToolkit(scene())) m->hollow = true;
}

void AutoHollowModifier::SetMode(HollowMode m) {
  CheckMark* on = m == HollowMode::All ? all : steady;
  CheckMark* off = m == HollowMode::All ? steady : all;
  if (on) on->SetOn();
  if (off) off->SetOff();
  mode = m;
  if (Modifiers* mods = Modifiers::OfToolkit(scene())) {
    mods->hollow = true;
    mods->hollowMode = m;
  }
}

void AutoHollowModifier::Stop() {
  if (Modifiers* m = Modifiers::OfToolkit(scene())) m->hollow = false;
}

}  // namespace vw
