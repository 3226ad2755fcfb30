// The operations Holder and HolderCopy share, over a process-wide unit set of each holder's
// own (one set per `Self`, so the two holders never see each other's units). `Self` supplies
// RecalculateAll, which decides what becomes of the rebuilt mesh.
#pragma once

#include <memory>

#include "engine/Collider.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Rendering.h"
#include "uniteditor/UnitGeometry.h"

namespace vw {

template <class Self>
class UnitHolder : public Component {
 public:
  static inline UnitList units;
  static inline std::shared_ptr<Material> defMaterial;
  // The holder element's display, collider and renderer, taken when it starts; null while no
  // holder element lives.
  static inline MeshFilter* target = nullptr;
  static inline MeshCollider* meshCollider = nullptr;
  static inline MeshRenderer* meshRenderer = nullptr;

  // Empties the set without rebuilding; the caller adds a unit and rebuilds.
  static void Clear() { units.clear(); }
  static void Add(Vector3 position) { Add(position, vw::Color::White()); }
  static void Add(Vector3 position, vw::Color color) {
    units.push_back(std::make_shared<Unit>(position, color));
    Self::RecalculateAll();
  }
  // Removes the first unit at `position`; refused while fewer than 2 units remain.
  static void Remove(Vector3 position) {
    if (units.size() < 2) return;
    for (auto it = units.begin(); it != units.end(); ++it) {
      if (Vector3::ApproxEqual((*it)->GetPosition(), position)) {
        units.erase(it);
        Self::RecalculateAll();
        return;
      }
    }
  }
  // Recolours every unit at `position`; the mesh is kept.
  static void Color(Vector3 position, vw::Color color) {
    for (const auto& u : units) {
      if (!Vector3::ApproxEqual(u->GetPosition(), position)) continue;
      u->color = {color.r, color.g, color.b};
      RecalculateAllMaterials();
    }
  }
  // First unit's colour at `position` (opaque); white when none.
  static vw::Color GetColor(Vector3 position) {
    const Unit* u = UnitGeometry::Find(units, position);
    return u ? u->GetColor() : vw::Color::White();
  }
  static bool Exists(Vector3 position) { return UnitGeometry::Exists(units, position); }
  // Removes the interior units; the test runs on the set as it was before any removal.
  static void Hollow(HollowMode mode) {
    Log::Info("Hollow!");
    if (UnitGeometry::RemoveUnits(units, UnitGeometry::Interior(units, mode)) > 0) Self::RecalculateAll();
  }
  static void RecalculateAllMaterials() {
    if (meshRenderer) meshRenderer->materials = UnitGeometry::BuildMaterials(units, defMaterial);
  }
  static float GetMeshSize() { return UnitGeometry::MeshSize(units); }
  static Vector3 GetCenter() { return UnitGeometry::Center(units); }

 protected:
  void Start() override {
    target = gameObject().template GetComponent<MeshFilter>();
    meshCollider = gameObject().template GetComponent<MeshCollider>();
    meshRenderer = gameObject().template GetComponent<MeshRenderer>();
    // The set outlives the scene: only a model that has none yet starts with the white unit,
    // so coming back to the editor does not stack another unit at the origin.
    if (units.empty()) Add(Vector3::Zero());
    Self::RecalculateAll();
  }
  void OnDestroy() override {
    // The static set stays; the element's parts go with the scene.
    if (target == gameObject().template GetComponent<MeshFilter>()) target = nullptr;
    if (meshCollider == gameObject().template GetComponent<MeshCollider>()) meshCollider = nullptr;
    if (meshRenderer == gameObject().template GetComponent<MeshRenderer>()) meshRenderer = nullptr;
  }
};

}  // namespace vw
