// A second unit holder with its own, separate process-wide set and the same operations as
// Holder, less Scale. Nothing sets its defMaterial, and its GetMesh builds a fresh mesh from
// its units without showing it. Nothing in the editor calls it.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "uniteditor/UnitGeometry.h"

namespace vw {

class Material;
class MeshFilter;
class MeshCollider;
class MeshRenderer;

class HolderCopy : public Component {
 public:
  static inline UnitList units;
  static inline std::shared_ptr<Material> defMaterial;
  static inline MeshFilter* target = nullptr;
  static inline MeshCollider* meshCollider = nullptr;
  static inline MeshRenderer* meshRenderer = nullptr;

  static void Clear();
  static void Add(Vector3 position);
  static void Add(Vector3 position, vw::Color color);
  static void Remove(Vector3 position);
  static void Color(Vector3 position, vw::Color color);
  static vw::Color GetColor(Vector3 position);
  static bool Exists(Vector3 position);
  static void Hollow(HollowMode mode);
  static void RecalculateAll();
  static void RecalculateAllMaterials();
  // A new mesh of the units as they are now; the display is left alone.
  static std::shared_ptr<Mesh> GetMesh();
  static float GetMeshSize();
  static Vector3 GetCenter();

 protected:
  void Start() override;
  void OnDestroy() override;
};

}  // namespace vw
