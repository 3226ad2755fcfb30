// Sizes its element to half the screen: at start the element's size relative to its
// anchors becomes (half the screen width in whole pixels, 0), so an element anchored to a point
// is half the screen wide and one stretched vertically keeps its parent's height.
#pragma once

#include "engine/Component.h"

namespace vw {

class splitScreen : public Component {
 protected:
  void Start() override;
};

}  // namespace vw
