// Something the front-end draws in an element's rectangle. A graphic with `raycastTarget`
// set makes its element a target for the pointer: it takes the events under it, and covers
// what lies below in draw order. A disabled graphic is neither drawn nor hit.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace vw {

class RectTransform;

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  // The element's RectTransform; a graphic without one is not drawn.
  RectTransform* rectTransform() const;
};

}  // namespace vw
