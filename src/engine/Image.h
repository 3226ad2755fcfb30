// A filled rectangle in `color`, optionally showing a texture (tinted by `color`) or a named
// built-in sprite. The element's rotation about z (its transform's roll) turns the image
// about the element's pivot when drawn; hit tests use the unrotated rectangle.
//
// Sprites the front-end knows: "" (the plain rectangle, with `cornerRadius` rounding) and
// "circle" (the ellipse inscribed in the rectangle). An image whose `material` names a
// shader the front-end knows (for instance "HueSquare", which reads the float "_H") is drawn
// by that shader instead.
#pragma once

#include <memory>
#include <string>

#include "engine/Graphic.h"

namespace vw {

class Texture2D;
class Material;

class Image : public Graphic {
 public:
  std::string sprite;
  // Replace the texture to change what is shown; its pixels are read when it is first drawn.
  std::shared_ptr<Texture2D> texture;
  std::shared_ptr<Material> material;
  float cornerRadius = 0;  // pixels
};

}  // namespace vw
