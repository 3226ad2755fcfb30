#include "uniteditor/Holder.h"

#include <cstdio>

#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Rendering.h"

namespace vw {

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

std::shared_ptr<const Mesh> Holder::GetMesh() { return target && target->mesh ? target->mesh : mesh_; }

}  // namespace vw
