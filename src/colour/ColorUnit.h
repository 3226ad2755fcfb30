// One shade button of the grid: a press makes its image's colour the painting colour.
#pragma once

#include "engine/Component.h"

namespace vw {

class ColorPreviewUpdater;

class ColorUnit : public Component {
 public:
  ColorPreviewUpdater* cpu = nullptr;

  // Bound to the button.
  void SetFinalColor();
};

}  // namespace vw
