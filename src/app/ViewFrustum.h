// The six planes of a view's clip volume, for telling boxes that lie wholly outside it.
#pragma once

#include <array>

#include "engine/Math.h"

namespace vw {

class ViewFrustum {
 public:
  // The planes of -w <= x, y, z <= w in clip space, in the space `toClip` maps from.
  explicit ViewFrustum(const Matrix4x4& toClip);
  // True only when no point of the box lo..hi can be inside the volume.
  bool Outside(Vector3 lo, Vector3 hi) const;

 private:
  struct Plane {
    Vector3 normal;
    float offset;
  };
  std::array<Plane, 6> planes_;
};

}  // namespace vw
