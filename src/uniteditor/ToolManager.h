// The unit editor's tool bar: switches on the tools of the selected button's mode and off
// all others, through the tools on the "Toolkit" object.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "uniteditor/ToolMode.h"

namespace vw {

class ToolButton;

class ToolManager : public Component {
 public:
  std::vector<ToolButton*> buttons;

  // Deselects every button whose mode differs from `mode`.
  void clear(ToolMode mode);
  // The first selected button, or null.
  ToolButton* getSelectedTB() const;
  // Without a selected button nothing is switched.
  void Refresh();
};

}  // namespace vw
