// The unit editor's model: a set of cubes of edge 2, kept as process-wide state so that it
// outlives scene changes, and shown as one mesh with one sub-mesh and one material per unit.
// The tools and commands change the set only through these operations; every change
// rebuilds the whole mesh (the mesh collider gets it at once, so the next ray cast sees it).
//
// The set is walked in insertion order; unit i owns vertex block i, sub-mesh i and material
// slot i. Membership is by identity: two units may share a position. Position look-ups walk
// the whole set and compare with Vector3::ApproxEqual. Main thread only.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "uniteditor/UnitGeometry.h"

namespace vw {

class Material;
class MeshFilter;
class MeshCollider;
class MeshRenderer;

class Holder : public Component {
 public:
  static inline UnitList units;
  static inline std::shared_ptr<Material> defMaterial;  // set by HolderInspector
  // The holder element's display, collider and renderer, taken when it starts; null while no
  // holder element lives.
  static inline MeshFilter* target = nullptr;
  static inline MeshCollider* meshCollider = nullptr;
  static inline MeshRenderer* meshRenderer = nullptr;

  // Empties the set without rebuilding; the caller adds a unit and rebuilds.
  static void Clear();
  static void Add(Vector3 position);
  static void Add(Vector3 position, vw::Color color);
  // Removes the first unit at `position`; refused while fewer than 2 units remain.
  static void Remove(Vector3 position);
  // Recolours every unit at `position`; the mesh is kept.
  static void Color(Vector3 position, vw::Color color);
  // First unit's colour at `position` (opaque); white when none.
  static vw::Color GetColor(Vector3 position);
  static bool Exists(Vector3 position);
  // Removes the interior units; the test runs on the set as it was before any removal.
  static void Hollow(HollowMode mode);
  // Replaces every unit at p by a white 3 x 3 x 3 block around 3p; refused from 30 units on,
  // so that the result stays below 800 units.
  static void Scale();
  static void RecalculateAll();
  static void RecalculateAllMaterials();
  // The mesh last built by RecalculateAll.
  static std::shared_ptr<const Mesh> GetMesh();
  static float GetMeshSize();
  static Vector3 GetCenter();

  static constexpr size_t kScaleLimit = 800;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  static inline std::shared_ptr<const Mesh> mesh_;
};

}  // namespace vw
