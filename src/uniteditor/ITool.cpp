/*
 * Narrows the scene's tap targets to those that are also tools, keeping their order.
 */
#include "uniteditor/ITool.h"

namespace vw {

std::vector<ITool*> ITool::FindTools(const Scene& scene) {
  std::vector<ITool*> tools;
  for (TapTarget* target : TapTarget::FindOn(scene))
    if (auto* tool = dynamic_cast<ITool*>(target)) tools.push_back(tool);
  return tools;
}

}  // namespace vw
