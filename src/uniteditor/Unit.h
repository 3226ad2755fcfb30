// One cube of the unit editor's model: its centre and its colour. No alpha is stored; a
// colour read back is opaque.
#pragma once

#include <array>

#include "engine/Math.h"

namespace vw {

struct Unit {
  std::array<float, 3> position{};
  std::array<float, 3> color{1, 1, 1};

  Unit() = default;
  Unit(Vector3 p, Color c) : position{p.x, p.y, p.z}, color{c.r, c.g, c.b} {}

  Vector3 GetPosition() const { return {position[0], position[1], position[2]}; }
  Color GetColor() const { return {color[0], color[1], color[2], 1}; }

  bool operator==(const Unit&) const = default;
};

}  // namespace vw
