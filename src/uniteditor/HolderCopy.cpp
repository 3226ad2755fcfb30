#include "uniteditor/HolderCopy.h"

#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Rendering.h"

namespace vw {

void HolderCopy::Start() {
  target = gameObject().GetComponent<MeshFilter>();
  meshCollider = gameObject().GetComponent<MeshCollider>();
  meshRenderer = gameObject().GetComponent<MeshRenderer>();
  if (units.empty()) Add(Vector3::Zero());
  RecalculateAll();
}

void HolderCopy::OnDestroy() {
  if (target == gameObject().GetComponent<MeshFilter>()) target = nullptr;
  if (meshCollider == gameObject().GetComponent<MeshCollider>()) meshCollider = nullptr;
  if (meshRenderer == gameObject().GetComponent<MeshRenderer>()) meshRenderer = nullptr;
}

void HolderCopy::Clear() { units.clear(); }

void HolderCopy::Add(Vector3 position) { Add(position, vw::Color::White()); }

void HolderCopy::Add(Vector3 position, vw::Color color) {
  units.push_back(std::make_shared<Unit>(position, color));
  RecalculateAll();
}

void HolderCopy::Remove(Vector3 position) {
  if (units.size() < 2) return;
  for (auto it = units.begin(); it != units.end(); ++it) {
    if (Vector3::ApproxEqual((*it)->GetPosition(), position)) {
      units.erase(it);
      RecalculateAll();
      return;
    }
  }
}

void HolderCopy::Color(Vector3 position, vw::Color color) {
  for (const auto& u : units) {
    if (!Vector3::ApproxEqual(u->GetPosition(), position)) continue;
    u->color = {color.r, color.g, color.b};
    RecalculateAllMaterials();
  }
}

vw::Color HolderCopy::GetColor(Vector3 position) {
  const Unit* u = UnitGeometry::Find(units, position);
  return u ? u->GetColor() : vw::Color::White();
}

bool HolderCopy::Exists(Vector3 position) { return UnitGeometry::Exists(units, position); }

void HolderCopy::Hollow(HollowMode mode) {
  Log::Info("Hollow!");
  if (UnitGeometry::RemoveUnits(units, UnitGeometry::Interior(units, mode)) > 0) RecalculateAll();
}

void HolderCopy::RecalculateAll() {
  auto mesh = UnitGeometry::BuildMesh(units);
  if (target) target->mesh = mesh;
  if (meshCollider) meshCollider->SetSharedMesh(mesh);
  RecalculateAllMaterials();
}

void HolderCopy::RecalculateAllMaterials() {
  if (meshRenderer) meshRenderer->materials = UnitGeometry::BuildMaterials(units, defMaterial);
}

std::shared_ptr<Mesh> HolderCopy::GetMesh() { return UnitGeometry::BuildMesh(units); }

float HolderCopy::GetMeshSize() { return UnitGeometry::MeshSize(units); }

Vector3 HolderCopy::GetCenter() { return UnitGeometry::Center(units); }

}  // namespace vw
