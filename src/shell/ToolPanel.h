// Marks a unit tool's panel as switched on or off; the unit editor's tools set `activated`
// when they show or hide their panel. Nothing reads it yet.
#pragma once

#include "engine/Component.h"

namespace vw {

class ToolPanel : public Component {
 public:
  bool activated = false;
};

}  // namespace vw
