/*
 * Gathers the tagged object's components that also implement TapTarget, found by a run-time cast;
 * the pointers are borrowed from that object.
 */
#include "camera/TapTarget.h"

#include "engine/Scene.h"

namespace vw {

std::vector<TapTarget*> TapTarget::FindOn(const Scene& scene) {
  std::vector<TapTarget*> targets;
  GameObject* toolkit = scene.FindWithTag("Toolkit");
  if (!toolkit) return targets;
  for (const auto& c : toolkit->components())
    if (auto* t = dynamic_cast<TapTarget*>(c.get())) targets.push_back(t);
  return targets;
}

}  // namespace vw
