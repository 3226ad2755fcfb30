// The geometry of a unit set: the unit mesh, position look-ups, the interior test of
// hollowing and the size measures. Stateless; the caller owns the set.
//
// Mesh layout: unit i of the list owns vertices 24i..24i+23 (four per face, faces +z, -z,
// -x, +x, +y, -y) and sub-mesh i (36 indices, two triangles a face wound so that every
// face's computed normal points out of the cube). Hidden faces between touching units are
// kept.
#pragma once

#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/Mesh.h"
#include "uniteditor/HollowMode.h"
#include "uniteditor/Unit.h"

namespace vw {

class Material;

using UnitList = std::vector<std::shared_ptr<Unit>>;

class UnitGeometry {
 public:
  // Half the edge of a unit; units sit on a grid of spacing 2.
  static constexpr float kHalfEdge = 1;

  static std::shared_ptr<Mesh> BuildMesh(const UnitList& units);
  // One material per unit: a copy of `base` (a plain "Standard" one when null) in its colour.
  static std::vector<std::shared_ptr<Material>> BuildMaterials(const UnitList& units,
                                                               const std::shared_ptr<Material>& base);

  // First unit at `position`, or null.
  static Unit* Find(const UnitList& units, Vector3 position);
  static bool Exists(const UnitList& units, Vector3 position) { return Find(units, position) != nullptr; }
  // The units that `mode` counts as interior, tested on the list as it is.
  static UnitList Interior(const UnitList& units, HollowMode mode);
  // Removes exactly the given units (by identity); returns how many went.
  static size_t RemoveUnits(UnitList& units, const UnitList& gone);

  // Largest distance of a unit position from the origin; 0 for none.
  static float MeshSize(const UnitList& units);
  // Mean unit position; the origin for none.
  static Vector3 Center(const UnitList& units);
};

}  // namespace vw
