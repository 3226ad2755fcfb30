// The palette's colours as a plain record, the form in which the project file carries them:
// red, green and blue of each slot, in slot order. Alpha is not kept; a colour read back
// from the record has alpha 1.
#pragma once

#include <vector>

namespace vw {

struct PaletteData {
  std::vector<float> r;
  std::vector<float> g;
  std::vector<float> b;
};

}  // namespace vw
