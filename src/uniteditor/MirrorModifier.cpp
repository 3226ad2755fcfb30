/*
 * Mirrors the panel's state into the toolkit's Modifiers and tints `top` to match. Toggle flips
 * `state` and then calls Begin or Stop, which leave `state` alone.
 */
#include "uniteditor/MirrorModifier.h"

#include "engine/Image.h"
#include "engine/Scene.h"
#include "shell/CheckMark.h"
#include "uniteditor/Modifiers.h"

namespace vw {

void MirrorModifier::Start() {
  if (top) top->color = defColor;
}

void MirrorModifier::Toggle() {
  bool wasOn = state;
  state = !state;
  if (wasOn)
    Stop();
  else
    Begin();
}

void MirrorModifier::Begin() {
  if (Modifiers* m = Modifiers::OfToolkit(scene())) m->mirror = true;
  if (top) top->color = actColor;
}

void MirrorModifier::Stop() {
  if (Modifiers* m = Modifiers::OfToolkit(scene())) m->mirror = false;
  if (top) top->color = defColor;
}

void MirrorModifier::SetAxis(MirrorMode axis) {
  if (!state) return;
  // Array order must match MirrorMode's values, 0 to 2, because the index is compared with the
  // axis.
  CheckMark* marks[3] = {x, y, z};
  for (int i = 0; i < 3; ++i) {
    if (!marks[i]) continue;
    if (i == static_cast<int>(axis))
      marks[i]->SetOn();
    else
      marks[i]->SetOff();
  }
  mode = axis;
  if (Modifiers* m = Modifiers::OfToolkit(scene())) {
    m->mirror = true;
    m->mirrorMode = axis;
  }
}

}  // namespace vw
