/*
 * Turns a touch into a new unit: Request casts the ray, calcPos turns the hit into a cell, and
 * Place adds the unit through the Holder. Place stores the cell in `prevPos` before it raises
 * onPlace, because Mirror reflects from there. Mirror moves `prevPos` to the reflected cell even
 * when it then adds nothing.
 */
#include "uniteditor/Building.h"

#include <algorithm>
#include <cmath>

#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "shell/ToolPanel.h"
#include "uniteditor/Coloring.h"
#include "uniteditor/Holder.h"
#include "uniteditor/UnitToolRay.h"

namespace vw {

namespace {

Vector3 Mirrored(Vector3 p, MirrorMode mode) {
  p[static_cast<int>(mode)] = -p[static_cast<int>(mode)];
  return p;
}

// Distance from `p` to the nearest unit cube; the holder's collider is a mesh, whose bounds
// say nothing about the cells between its units, so the units are measured directly.
float DistanceToUnits(const UnitList& units, Vector3 p) {
  // Each unit reaches 1 from its centre on every axis, so only the excess over 1 counts. For a
  // unit at the origin, (0, 2, 0) gives 1 and a point inside gives 0; an empty set gives infinity.
  float best = INFINITY;
  for (const auto& u : units) {
    Vector3 d = p - u->GetPosition();
    Vector3 out(std::max(std::fabs(d.x) - 1, 0.0f), std::max(std::fabs(d.y) - 1, 0.0f),
                std::max(std::fabs(d.z) - 1, 0.0f));
    best = std::min(best, out.Magnitude());
  }
  return best;
}

}  // namespace

void Building::activation(bool on) {
  active = on;
  if (inspectorPanel) {
    inspectorPanel->SetActive(on);
    if (auto* panel = inspectorPanel->GetComponent<ToolPanel>()) panel->activated = false;
  }
  if (inspectorHolder) inspectorHolder->SetActive(false);
}

Vector3 Building::calcPos(Vector3 p, Vector3 n) const {
  if (UnitToolRay::Is(n, Vector3::Up()))
    p.y += unitSize;
  else if (UnitToolRay::Is(n, Vector3::Down()))
    p.y -= unitSize;
  else if (UnitToolRay::Is(n, Vector3::Right()))
    p.x += unitSize;
  else if (UnitToolRay::Is(n, Vector3::Left()))
    p.x -= unitSize;
  else if (UnitToolRay::Is(n, Vector3::Forward()))
    p.z += unitSize;
  else if (UnitToolRay::Is(n, Vector3::Back()))
    p.z -= unitSize;
  return UnitToolRay::Round(p);
}

void Building::Request(Vector3 inp) {
  if (!active) return;
  RaycastHit hit;
  if (!UnitToolRay::Cast(scene(), inp, hit)) return;
  Place(calcPos(hit.point, hit.normal));
}

void Building::Place(Vector3 position) {
  if (!holder) return;
  // The unit and its mirrored repeat are one step.
  Holder::Edit edit(*holder);
  auto* coloring = gameObject().GetComponent<Coloring>();
  holder->Add(position, coloring ? coloring->lastColor : Color::White());
  prevPos = position;
  onPlace.Invoke();
}

void Building::Mirror(MirrorMode mode) {
  if (!holder) return;
  Vector3 original = prevPos;
  prevPos = Mirrored(prevPos, mode);
  // A cell on the mirror plane reflects onto itself, and building there would stack a second unit.
  if (Vector3::ApproxEqual(prevPos, original)) return;
  for (Collider* c : scene().physics().OverlapSphere(prevPos, kClearance))
    if (c != holder->meshCollider()) return;
  // Units are tested apart from other colliders. A free cell sharing a face with a unit measures
  // 1, above the clearance of 0.9, so neighbours do not block it.
  if (DistanceToUnits(holder->Units(), prevPos) <= kClearance) return;
  auto* coloring = gameObject().GetComponent<Coloring>();
  holder->Add(prevPos, coloring ? coloring->lastColor : Color::White());
}

}  // namespace vw
