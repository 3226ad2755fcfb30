/*
 * Climbs the parent chain from the object itself; past the root the result is null.
 */
#include "colour/FinalColor.h"

#include "engine/GameObject.h"

namespace vw {

FinalColor* FinalColor::FindFrom(GameObject& object) {
  for (Transform* t = &object.transform(); t; t = t->parent())
    if (auto* f = t->gameObject().GetComponent<FinalColor>()) return f;
  return nullptr;
}

}  // namespace vw
