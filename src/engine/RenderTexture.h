// An off-screen picture. A camera whose targetTexture it is draws into it instead of onto the
// screen, and a RawImage shows it in the interface, stretched over the element's rectangle.
//
// The engine keeps only what the picture is (its size and sampling); the front-end owns the
// GPU side, a colour texture with a depth buffer of this size that it makes when it first
// meets the object (and remakes when the size changes), fills from its camera each frame
// before the interface is drawn, and releases with the object. Nothing here needs a GPU, so
// scenes that use one run headless in tests.
#pragma once

namespace vw {

class RenderTexture {
 public:
  RenderTexture(int width, int height) : width(width), height(height) {}

  // Pixels; a size below 1 counts as 1.
  int width;
  int height;
  // Multisample count the front-end renders with (1 = none).
  int antiAliasing = 1;
};

}  // namespace vw
