/*
 * Sizes the table's texture and finds texel centres; the row count rounds up, so 5000 entries need
 * (5000 + 4095) / 4096 = 2 rows.
 */
#include "engine/TexelLayout.h"

namespace vw {

TexelLayout::TexelLayout(size_t count)
    : width_(static_cast<int>(count < kRowWidth ? count : kRowWidth)),
      height_(count <= kRowWidth ? 1 : static_cast<int>((count + kRowWidth - 1) / kRowWidth)) {}

Vector2 TexelLayout::Center(size_t i) const {
  return {(static_cast<float>(Column(i)) + 0.5f) / static_cast<float>(width_),
          (static_cast<float>(Row(i)) + 0.5f) / static_cast<float>(height_)};
}

}  // namespace vw
