#include "uniteditor/Holder.h"

#include <cstdio>

#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Rendering.h"

namespace vw {

void Holder::Start() {
  target = gameObject().GetComponent<MeshFilter>();
  meshCollider = gameObject().GetComponent<MeshCollider>();
  meshRenderer = gameObject().GetComponent<MeshRenderer>();
  // The set outlives the scene: only a model that has none yet starts with the white unit,
  // so coming back to the editor does not stack another unit at the origin.
  if (units.empty()) Add(Vector3::Zero());
  RecalculateAll();
}

void Holder::OnDestroy() {
  // The static set stays; the element's parts go with the scene.
  if (target == gameObject().GetComponent<MeshFilter>()) target = nullptr;
  if (meshCollider == gameObject().GetComponent<MeshCollider>()) meshCollider = nullptr;
  if (meshRenderer == gameObject().GetComponent<MeshRenderer>()) meshRenderer = nullptr;
}

void Holder::Clear() { units.clear(); }

void Holder::Add(Vector3 position) { Add(position, vw::Color::White()); }

void Holder::Add(Vector3 position, vw::Color color) {
  units.push_back(std::make_shared<Unit>(position, color));
  RecalculateAll();
}

void Holder::Remove(Vector3 position) {
  if (units.size() < 2) return;
  for (auto it = units.begin(); it != units.end(); ++it) {
    if (Vector3::ApproxEqual((*it)->GetPosition(), position)) {
      units.erase(it);
      RecalculateAll();
      return;
    }
  }
}

void Holder::Color(Vector3 position, vw::Color color) {
  for (const auto& u : units) {
    if (!Vector3::ApproxEqual(u->GetPosition(), position)) continue;
    u->color = {color.r, color.g, color.b};
    RecalculateAllMaterials();
  }
}

vw::Color Holder::GetColor(Vector3 position) {
  const Unit* u = UnitGeometry::Find(units, position);
  return u ? u->GetColor() : vw::Color::White();
}

bool Holder::Exists(Vector3 position) { return UnitGeometry::Exists(units, position); }

void Holder::Hollow(HollowMode mode) {
  Log::Info("Hollow!");
  if (UnitGeometry::RemoveUnits(units, UnitGeometry::Interior(units, mode)) > 0) RecalculateAll();
}

void Holder::Scale() {
  if (units.size() * 27 >= kScaleLimit) return;
  UnitList scaled;
  scaled.reserve(units.size() * 27);
  for (const auto& u : units) {
    Vector3 p = u->GetPosition() * 3.0f;
    for (int a = -2; a <= 2; a += 2)
      for (int b = -2; b <= 2; b += 2)
        for (int c = -2; c <= 2; c += 2) {
          char line[64];
          std::snprintf(line, sizeof line, "(%.1f, %.1f, %.1f)", static_cast<double>(a),
                        static_cast<double>(b), static_cast<double>(c));
          Log::Info(line);
          scaled.push_back(std::make_shared<Unit>(
              p + Vector3(static_cast<float>(a), static_cast<float>(b), static_cast<float>(c)),
              vw::Color::White()));
        }
  }
  units = std::move(scaled);
  RecalculateAll();
}

void Holder::RecalculateAll() {
  mesh_ = UnitGeometry::BuildMesh(units);
  if (target) target->mesh = mesh_;
  if (meshCollider) meshCollider->SetSharedMesh(mesh_);
  RecalculateAllMaterials();
}

void Holder::RecalculateAllMaterials() {
  if (meshRenderer) meshRenderer->materials = UnitGeometry::BuildMaterials(units, defMaterial);
}

std::shared_ptr<const Mesh> Holder::GetMesh() { return target && target->mesh ? target->mesh : mesh_; }

float Holder::GetMeshSize() { return UnitGeometry::MeshSize(units); }

Vector3 Holder::GetCenter() { return UnitGeometry::Center(units); }

}  // namespace vw
