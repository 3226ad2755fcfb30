// A directional light: it shines along its object's forward direction. `ambient` lights
// every surface from all sides, so faces turned away from the light are not black.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace vw {

class Light : public Component {
 public:
  Color color = Color::White();
  float intensity = 1;
  Color ambient{0.45f, 0.47f, 0.52f, 1};
  // Unit vector from the light towards the scene.
  Vector3 direction() const;
  // The light a surface facing unit normal `n` receives, before its own colour: the ambient
  // light, a little stronger from above than from below, and the directional light wrapped
  // half way round the surface (half-Lambert), so that surfaces turned away from it still
  // differ by how far they are turned. The six faces of a box take six shades unless the
  // light runs along an axis or a diagonal between two.
  Color Received(Vector3 n) const;
};

}  // namespace vw
