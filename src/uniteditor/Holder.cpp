/*
 * Applies every change to the unit set in the same way: open an Edit, alter the list, rebuild what
 * is shown. The outermost Edit captures the set on opening and passes that state to the history on
 * closing, while nested ones only count depth. Undo and Redo bypass Edit, since the history itself
 * rewrites the set, and then rebuild. Mesh and materials both follow list order, so a change to
 * the list needs RecalculateAll, while a change of colour needs only the materials.
 */
#include "uniteditor/Holder.h"

#include <cstdio>

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Rendering.h"

namespace vw {

Holder::Edit::Edit(Holder& holder) : holder_(holder) {
  if (holder_.editDepth_++ == 0) holder_.before_ = UnitHistory::Capture(holder_.Units());
}

Holder::Edit::~Edit() {
  // Only the close that brings the depth back to 0 records, so a build and its mirrored repeat,
  // two nested Adds, reach the history once.
  if (--holder_.editDepth_ == 0) holder_.History().Record(std::move(holder_.before_), holder_.Units());
}

void Holder::Start() {
  target_ = gameObject().GetComponent<MeshFilter>();
  meshCollider_ = gameObject().GetComponent<MeshCollider>();
  meshRenderer_ = gameObject().GetComponent<MeshRenderer>();
  // The set outlives the scene: only a model that has none yet starts with the white unit,
  // so coming back to the editor does not stack another unit at the origin. The unit is
  // where the model starts, no step to undo.
  if (Units().empty()) Units().push_back(std::make_shared<Unit>(Vector3::Zero(), vw::Color::White()));
  // Runs after the components are fetched, since it writes the mesh and materials into them.
  RecalculateAll();
}

void Holder::Update() {
  const HistoryKey key = engine().input().History();
  if (key == HistoryKey::Undo)
    Undo();
  else if (key == HistoryKey::Redo)
    Redo();
}

bool Holder::Undo() {
  // Refused while an Edit is open: its captured state would otherwise be recorded against a set
  // the history had swapped underneath it.
  if (editDepth_ > 0 || !History().Undo(Units())) return false;
  RecalculateAll();
  return true;
}

bool Holder::Redo() {
  if (editDepth_ > 0 || !History().Redo(Units())) return false;
  RecalculateAll();
  return true;
}

void Holder::Replace(UnitList replacement) {
  // Must open before the list is overwritten, or the old set would be lost to the history.
  Edit edit(*this);
  Units() = std::move(replacement);
  RecalculateAll();
}

void Holder::Add(Vector3 position, vw::Color color) {
  Edit edit(*this);
  Units().push_back(std::make_shared<Unit>(position, color));
  RecalculateAll();
}

void Holder::Remove(Vector3 position) {
  Edit edit(*this);
  UnitList& list = Units();
  if (list.size() < 2) return;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (Vector3::ApproxEqual((*it)->GetPosition(), position)) {
      list.erase(it);
      RecalculateAll();
      // Returns at once, as the erase has invalidated the iterator; other units at this position
      // stay.
      return;
    }
  }
}

void Holder::Color(Vector3 position, vw::Color color) {
  Edit edit(*this);
  for (const auto& u : Units()) {
    if (!Vector3::ApproxEqual(u->GetPosition(), position)) continue;
    // The unit is changed in place, so list order and material slots hold. Alpha is not carried
    // over.
    u->color = {color.r, color.g, color.b};
    RecalculateAllMaterials();
  }
}

vw::Color Holder::GetColor(Vector3 position) const {
  const Unit* u = UnitGeometry::Find(Units(), position);
  return u ? u->GetColor() : vw::Color::White();
}

void Holder::Hollow(HollowMode mode) {
  Log::Info("Hollow!");
  Edit edit(*this);
  UnitList& list = Units();
  if (UnitGeometry::RemoveUnits(list, UnitGeometry::Interior(list, mode)) > 0) RecalculateAll();
}

void Holder::Scale() {
  Edit edit(*this);
  UnitList& list = Units();
  // 29 units pass with 783 results; 30 would give 810.
  if (list.size() * 27 >= kScaleLimit) return;
  UnitList scaled;
  scaled.reserve(list.size() * 27);
  for (const auto& u : list) {
    // Tripling the centres makes room for the blocks: units at x = 0 and 2 become blocks centred
    // on 0 and 6, with cells at -2, 0, 2 and 4, 6, 8, which meet without gap or overlap.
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
  list = std::move(scaled);
  RecalculateAll();
}

void Holder::RecalculateAll() {
  mesh_ = UnitGeometry::BuildMesh(Units());
  // Display and collider share one mesh; both pointers are null until Start, when only `mesh_`
  // keeps the result.
  if (target_) target_->mesh = mesh_;
  if (meshCollider_) meshCollider_->SetSharedMesh(mesh_);
  RecalculateAllMaterials();
}

void Holder::RecalculateAllMaterials() {
  if (meshRenderer_) meshRenderer_->materials = UnitGeometry::BuildMaterials(Units(), defMaterial);
}

std::shared_ptr<const Mesh> Holder::GetMesh() const {
  return target_ && target_->mesh ? target_->mesh : mesh_;
}

}  // namespace vw
