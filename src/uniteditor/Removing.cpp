/*
 * Turns a touch into the removal of one unit: Request finds the cell by a ray, removes it and
 * raises onRemove, whose listener may call Mirror for the opposite cell. `prevPos` carries the
 * cell from one to the other, so it has to be set before the event.
 */
#include "uniteditor/Removing.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "uniteditor/Holder.h"
#include "uniteditor/UnitToolRay.h"

namespace vw {

void Removing::activation(bool on) {
  active = on;
  if (on && inspectorHolder) inspectorHolder->SetActive(false);
}

void Removing::Request(Vector3 inp) {
  if (!active || !holder) return;
  RaycastHit hit;
  if (!UnitToolRay::Cast(scene(), inp, hit)) return;
  Vector3 cell = UnitToolRay::TouchedCell(hit.point, hit.normal);
  Holder::Edit edit(*holder);  // with the mirrored repeat
  holder->Remove(cell);
  prevPos = cell;
  onRemove.Invoke();
}

void Removing::Mirror(MirrorMode mode) {
  if (!holder) return;
  Vector3 original = prevPos;
  Vector3 m = prevPos;
  m[static_cast<int>(mode)] = -m[static_cast<int>(mode)];
  prevPos = UnitToolRay::Round(m);
  // Flipping component 0 turns (2, 4, 0) into (-2, 4, 0); a cell lying on the plane maps to itself
  // and is skipped.
  if (!Vector3::ApproxEqual(prevPos, original) && holder->Exists(prevPos)) holder->Remove(prevPos);
}

}  // namespace vw
