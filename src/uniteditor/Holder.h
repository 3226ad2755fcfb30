// The unit editor's model on screen: a set of cubes of edge 2, shown as one mesh with one
// sub-mesh and one material per unit. The set is `*units`, which the scene points at the
// session's model so that it outlives scene changes (without it the holder keeps a set of its
// own); its undo history likewise is `*history`. The tools and commands change the set only
// through these operations; every change rebuilds the whole mesh (the mesh collider gets it
// at once, so the next ray cast sees it).
//
// Each changing operation is an undo step of its own unless an Edit is open, in which case
// everything up to the end of the outermost Edit is one step (a build and its mirrored
// repeat, say). Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo, as shortcuts.
//
// The set is walked in insertion order; unit i owns vertex block i, sub-mesh i and material
// slot i. Membership is by identity: two units may share a position. Position look-ups walk
// the whole set and compare with Vector3::ApproxEqual. Main thread only. defMaterial is set
// by HolderMaterial.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "uniteditor/UnitGeometry.h"
#include "uniteditor/UnitHistory.h"

namespace vw {

class Material;
class MeshCollider;
class MeshFilter;
class MeshRenderer;

class Holder : public Component {
 public:
  // One undo step over everything the holder does while it is open; nested ones join the
  // outermost. The holder must outlive it.
  class Edit {
   public:
    explicit Edit(Holder& holder);
    ~Edit();
    Edit(const Edit&) = delete;
    Edit& operator=(const Edit&) = delete;

   private:
    Holder& holder_;
  };

  // The model and its history, set in the scene before the holder starts; null: the
  // holder's own.
  UnitList* units = nullptr;
  UnitHistory* history = nullptr;
  std::shared_ptr<Material> defMaterial;

  UnitList& Units() { return units ? *units : own_; }
  const UnitList& Units() const { return units ? *units : own_; }
  UnitHistory& History() { return history ? *history : ownHistory_; }

  // Empties the set without rebuilding; the caller adds a unit and rebuilds.
  void Clear() { Units().clear(); }
  // The set becomes `replacement` (an opened model, say), rebuilt.
  void Replace(UnitList replacement);
  // Step back or forward through the history, rebuilding; false when there is no step.
  bool Undo();
  bool Redo();
  void Add(Vector3 position) { Add(position, vw::Color::White()); }
  void Add(Vector3 position, vw::Color color);
  // Removes the first unit at `position`; refused while fewer than 2 units remain.
  void Remove(Vector3 position);
  // Recolours every unit at `position`; the mesh is kept.
  void Color(Vector3 position, vw::Color color);
  // First unit's colour at `position` (opaque); white when none.
  vw::Color GetColor(Vector3 position) const;
  bool Exists(Vector3 position) const { return UnitGeometry::Exists(Units(), position); }
  // Removes the interior units; the test runs on the set as it was before any removal.
  void Hollow(HollowMode mode);
  // Replaces every unit at p by a white 3 x 3 x 3 block around 3p; refused from 30 units on,
  // so that the result stays below 800 units.
  void Scale();
  void RecalculateAll();
  void RecalculateAllMaterials();
  float GetMeshSize() const { return UnitGeometry::MeshSize(Units()); }
  Vector3 GetCenter() const { return UnitGeometry::Center(Units()); }
  // The mesh shown, or the one last built by RecalculateAll before the holder started.
  std::shared_ptr<const Mesh> GetMesh() const;
  // The holder element's collider; null until the holder starts.
  const MeshCollider* meshCollider() const { return meshCollider_; }

  static constexpr size_t kScaleLimit = 800;

 protected:
  void Start() override;
  void Update() override;

 private:
  UnitList own_;
  UnitHistory ownHistory_;
  int editDepth_ = 0;
  UnitHistory::State before_;  // the set as the outermost open Edit found it
  std::shared_ptr<const Mesh> mesh_;
  // The element's display, collider and renderer, taken when the holder starts.
  MeshFilter* target_ = nullptr;
  MeshCollider* meshCollider_ = nullptr;
  MeshRenderer* meshRenderer_ = nullptr;
};

}  // namespace vw
