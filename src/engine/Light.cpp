#include "engine/Light.h"

#include "engine/Transform.h"

namespace vw {

Vector3 Light::direction() const { return transform().forward(); }

}  // namespace vw
