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
};

}  // namespace vw
