/*
 * Turns the buttons' `selected` flags into active tools: clear drops the flags of the other modes,
 * and Refresh tells each tool it finds in the scene whether its mode is the selected one.
 */
#include "uniteditor/ToolManager.h"

#include "engine/Scene.h"
#include "uniteditor/ITool.h"
#include "uniteditor/ToolButton.h"

namespace vw {

void ToolManager::clear(ToolMode mode) {
  for (ToolButton* b : buttons)
    if (b && b->mode != mode) b->selected = false;
}

ToolButton* ToolManager::getSelectedTB() const {
  for (ToolButton* b : buttons)
    if (b && b->selected) return b;
  return nullptr;
}

void ToolManager::Refresh() {
  ToolButton* selected = getSelectedTB();
  if (!selected) return;
  for (ITool* tool : ITool::FindTools(scene())) tool->activation(tool->GetToolMode() == selected->mode);
}

}  // namespace vw
