/*
 * Stores an image as four RGBA bytes per pixel, bottom row first, and converts it to and from PNG
 * in memory through libpng's simplified interface. Encoding returns an empty vector on failure,
 * decoding returns false.
 */
#include "engine/Texture2D.h"

#include <png.h>

#include <cmath>
#include <cstring>

namespace vw {

Texture2D::Texture2D(int width, int height)
    : width_(width < 0 ? 0 : width),
      height_(height < 0 ? 0 : height),
      pixels_(static_cast<size_t>(width_) * height_ * 4, 0) {}

void Texture2D::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  const float ch[4] = {c.r, c.g, c.b, c.a};
  // Clamping keeps the result within a byte, and rounding picks the nearest step: 0.5 becomes 128,
  // which GetPixel returns as about 0.502.
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(std::lround(mathf::Clamp01(ch[i]) * 255.0f));
}

Color Texture2D::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
  std::vector<uint8_t> out;
  if (width_ == 0 || height_ == 0) return out;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width_);
  image.height = static_cast<png_uint_32>(height_);
  image.format = PNG_FORMAT_RGBA;
  // Negative stride: our rows run bottom-up, PNG's top-down.
  png_int_32 stride = -static_cast<png_int_32>(width_ * 4);
  png_alloc_size_t size = 0;
  // With no buffer, this call only reports the size needed; the second one writes the file.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels_.data(), stride, nullptr)) return out;
  out.resize(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels_.data(), stride, nullptr)) {
    out.clear();
    return out;
  }
  // size now holds the bytes really written, so any surplus is cut off.
  out.resize(size);
  return out;
}

bool Texture2D::DecodePNG(const std::vector<uint8_t>& png, Texture2D& out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return false;
  // Set after the header is read, which fills in the file's own format; libpng then converts to
  // RGBA.
  image.format = PNG_FORMAT_RGBA;
  // Checked before the pixels are allocated: the largest image accepted already takes 16384 x
  // 16384 x 4 bytes, or 1 GiB.
  if (image.width > 16384 || image.height > 16384) {
    png_image_free(&image);
    return false;
  }
  Texture2D t(static_cast<int>(image.width), static_cast<int>(image.height));
  png_int_32 stride = -static_cast<png_int_32>(image.width * 4);
  if (!png_image_finish_read(&image, nullptr, t.pixels_.data(), stride, nullptr)) {
    png_image_free(&image);
    return false;
  }
  // Assigned only after a complete read, so a failed decode leaves out as it was.
  out = std::move(t);
  return true;
}

}  // namespace vw
