/*
 * Puts the kind chosen in the dropdown into the first free slot. A kind already in use, a full set
 * of slots or an index outside `used` is ignored. The count and the kind's flag change only once a
 * free slot has been found.
 */
#include "uniteditor/ModifierManager.h"

#include "engine/Dropdown.h"
#include "engine/GameObject.h"
#include "uniteditor/ModifierItem.h"

namespace vw {

void ModifierManager::Start() {
  maxModifiers = static_cast<int>(displays.size());
  dropdown_ = gameObject().GetComponentInChildren<Dropdown>(true);
}

void ModifierManager::AddModifier() {
  if (!dropdown_) return;
  int k = dropdown_->value();
  if (k < 0 || k >= static_cast<int>(used.size())) return;
  if (currentDisplay >= maxModifiers || used[k]) return;
  for (GameObject* slot : displays) {
    auto* item = slot ? slot->GetComponent<ModifierItem>() : nullptr;
    if (!item || item->used) continue;
    ++currentDisplay;
    item->Set(k);
    used[k] = true;
    return;
  }
}

}  // namespace vw
