// A second unit holder with its own, separate process-wide set and the same operations as
// Holder, less Scale. Nothing sets its defMaterial, and its GetMesh builds a fresh mesh from
// its units without showing it. Nothing in the editor calls it.
#pragma once

#include <memory>

#include "uniteditor/UnitHolder.h"

namespace vw {

class HolderCopy : public UnitHolder<HolderCopy> {
 public:
  static void RecalculateAll();
  // A new mesh of the units as they are now; the display is left alone.
  static std::shared_ptr<Mesh> GetMesh();
};

}  // namespace vw
