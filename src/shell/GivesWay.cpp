#include "shell/GivesWay.h"

#include "engine/GameObject.h"

namespace vw {

void GivesWay::LateUpdate() {
  if (!target || !other) return;
  const bool shown = !other->activeInHierarchy();
  if (target->activeSelf() != shown) target->SetActive(shown);
}

}  // namespace vw
