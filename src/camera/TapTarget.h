// What a touch on the view that stays put becomes: one request at its screen point. TapGate
// sends it to every target on the scene object tagged "Toolkit" (the unit editor's tools);
// each target decides by its own state whether to act.
#pragma once

#include <vector>

#include "engine/Math.h"

namespace vw {

class Scene;

class TapTarget {
 public:
  virtual ~TapTarget() = default;
  // One touch at screen point (x, y) in pixels, z = 0.
  virtual void Request(Vector3 inp) = 0;

  // The targets on the object tagged "Toolkit", in their order there; empty when none.
  static std::vector<TapTarget*> FindOn(const Scene& scene);
};

}  // namespace vw
