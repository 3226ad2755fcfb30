/*
 * Handles a touch as either a colour pick or a paint, with `lastColor` carrying the result of
 * both. Request finds the touched cell and ApplyAt acts on it. A paint leaves its cell in
 * `prevPos` for Mirror to reflect; a pick leaves `prevPos` alone and raises no onPaint.
 */
#include "uniteditor/Coloring.h"

#include "colour/ColorPreviewUpdater.h"
#include "colour/FinalColor.h"
#include "colour/ShadePipette.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "shell/ToolPanel.h"
#include "uniteditor/Holder.h"
#include "uniteditor/UnitToolRay.h"

namespace vw {

template <class T>
T* Coloring::Panel() const {
  return inspectorPanel ? inspectorPanel->GetComponentInChildren<T>(true) : nullptr;
}

void Coloring::activation(bool on) {
  active = on;
  if (inspectorPanel) {
    inspectorPanel->SetActive(on);
    if (auto* panel = inspectorPanel->GetComponent<ToolPanel>()) panel->activated = on;
  }
  if (on && inspectorHolder) inspectorHolder->SetActive(true);
}

void Coloring::Request(Vector3 inp) {
  if (!active) return;
  RaycastHit hit;
  if (!UnitToolRay::Cast(scene(), inp, hit)) return;
  ApplyAt(UnitToolRay::TouchedCell(hit.point, hit.normal));
}

void Coloring::ApplyAt(Vector3 cell) {
  if (!holder) return;
  auto* pipette = Panel<ShadePipette>();
  auto* finalColor = Panel<FinalColor>();
  // A pick disarms the pipette, so the next touch paints. It returns before the Edit opens and so
  // makes no undo step.
  if (pipette && pipette->going) {
    lastColor = holder->GetColor(cell);
    if (finalColor) finalColor->color = lastColor;
    pipette->going = false;
    if (auto* preview = Panel<ColorPreviewUpdater>()) preview->Force(lastColor);
    return;
  }
  Color c = finalColor ? finalColor->color : lastColor;
  // Stays open through onPaint, so whatever a listener changes in the holder joins this step.
  Holder::Edit edit(*holder);  // with the mirrored repeat
  holder->Color(cell, c);
  lastColor = c;
  prevPos = cell;
  onPaint.Invoke();
}

void Coloring::Mirror(MirrorMode mode) {
  if (!holder) return;
  Vector3 original = prevPos;
  Vector3 m = prevPos;
  m[static_cast<int>(mode)] = -m[static_cast<int>(mode)];
  if (Vector3::ApproxEqual(m, original)) {
    prevPos = m;
    return;
  }
  // `prevPos` moves across the plane even if no unit is there to paint.
  prevPos = UnitToolRay::Round(m);
  if (holder->Exists(prevPos)) holder->Color(prevPos, lastColor);
}

}  // namespace vw
