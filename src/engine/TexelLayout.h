// Where entry i of a table of n colours sits in the texture that holds the table, and the
// texture coordinate that samples exactly that texel.
//
// Up to kRowWidth entries make one row, n x 1. More go in rows of kRowWidth, entry i at column
// i % kRowWidth of row i / kRowWidth, rows counted from the bottom as Texture2D stores them;
// the last row is padded. A row of kRowWidth stays well inside what GPUs and PNG readers take
// (16384 and up), and a million colours need only 245 rows.
//
// Coordinates sit on texel centres ((column + 0.5) / width, (row + 0.5) / height), v up: a
// reader that filters linearly still gets the entry's colour unmixed.
#pragma once

#include <cstddef>

#include "engine/Math.h"

namespace vw {

class TexelLayout {
 public:
  static constexpr size_t kRowWidth = 4096;

  explicit TexelLayout(size_t count);

  // 0 x 1 for an empty table.
  int width() const { return width_; }
  int height() const { return height_; }
  int Column(size_t i) const { return static_cast<int>(i % kRowWidth); }
  int Row(size_t i) const { return static_cast<int>(i / kRowWidth); }
  Vector2 Center(size_t i) const;

 private:
  int width_, height_;
};

}  // namespace vw
