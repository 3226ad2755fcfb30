/*
 * Computes a directional light's contribution to a surface from its normal alone.
 */
#include "engine/Light.h"

#include "engine/Transform.h"

namespace vw {

Vector3 Light::direction() const { return transform().forward(); }

Color Light::Received(Vector3 n) const {
  const float wrap = 0.5f + 0.5f * Vector3::Dot(n, -direction());
  const float sky = 0.7f + 0.3f * (0.5f + 0.5f * n.y);
  // A face edge-on to the light has wrap 0.5, so it gets a quarter of the intensity.
  const float direct = wrap * wrap * intensity;
  return Color(ambient.r * sky + color.r * direct, ambient.g * sky + color.g * direct,
               ambient.b * sky + color.b * direct, 1);
}

}  // namespace vw
