// The unit editor's model: a set of cubes of edge 2, kept as process-wide state so that it
// outlives scene changes, and shown as one mesh with one sub-mesh and one material per unit.
// The tools and commands change the set only through these operations; every change
// rebuilds the whole mesh (the mesh collider gets it at once, so the next ray cast sees it).
//
// The set is walked in insertion order; unit i owns vertex block i, sub-mesh i and material
// slot i. Membership is by identity: two units may share a position. Position look-ups walk
// the whole set and compare with Vector3::ApproxEqual. Main thread only. defMaterial is set
// by HolderInspector.
#pragma once

#include <memory>

#include "uniteditor/UnitHolder.h"

namespace vw {

class Holder : public UnitHolder<Holder> {
 public:
  // Replaces every unit at p by a white 3 x 3 x 3 block around 3p; refused from 30 units on,
  // so that the result stays below 800 units.
  static void Scale();
  static void RecalculateAll();
  // The mesh last built by RecalculateAll.
  static std::shared_ptr<const Mesh> GetMesh();

  static constexpr size_t kScaleLimit = 800;

 private:
  static inline std::shared_ptr<const Mesh> mesh_;
};

}  // namespace vw
