// A text label drawn in its element's rectangle. Lines wrap at the rectangle's width when
// `wrap` is set; `alignment` places the block of lines inside the rectangle. Labels do not
// take pointer events unless `raycastTarget` is switched on, so a label on a button leaves
// the press to the button.
#pragma once

#include <string>

#include "engine/Graphic.h"

namespace vw {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

class Text : public Graphic {
 public:
  Text() {
    raycastTarget = false;
    color = Color(0.1f, 0.1f, 0.12f, 1);
  }
  std::string text;
  int fontSize = 20;  // pixels
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = false;
  bool wrap = true;
};

}  // namespace vw
