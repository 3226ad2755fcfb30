// An RGBA8 image, rows from the bottom up as GL stores them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace vw {

class Texture2D {
 public:
  Texture2D(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  // Channels are clamped to 0..1 and rounded to the nearest of 256 steps.
  void SetPixel(int x, int y, Color c);
  Color GetPixel(int x, int y) const;
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  std::vector<uint8_t>& pixels() { return pixels_; }

  // PNG bytes (8-bit RGBA, top row first as PNG wants); empty on failure.
  std::vector<uint8_t> EncodeToPNG() const;
  // Decodes any PNG that libpng reads into RGBA8; false on malformed input.
  static bool DecodePNG(const std::vector<uint8_t>& png, Texture2D& out);

 private:
  int width_, height_;
  std::vector<uint8_t> pixels_;
};

}  // namespace vw
