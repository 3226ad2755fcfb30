// Shows a RenderTexture (a camera's off-screen picture) in the element's rectangle, tinted by
// `color`. Without a texture it draws nothing.
#pragma once

#include <memory>

#include "engine/Graphic.h"
#include "engine/RenderTexture.h"

namespace vw {

class RawImage : public Graphic {
 public:
  std::shared_ptr<RenderTexture> texture;
};

}  // namespace vw
