#include "uniteditor/ITool.h"

#include "engine/Scene.h"

namespace vw {

std::vector<ITool*> ITool::FindTools(const Scene& scene) {
  std::vector<ITool*> tools;
  GameObject* toolkit = scene.FindWithTag("Toolkit");
  if (!toolkit) return tools;
  for (const auto& c : toolkit->components())
    if (auto* t = dynamic_cast<ITool*>(c.get())) tools.push_back(t);
  return tools;
}

}  // namespace vw
