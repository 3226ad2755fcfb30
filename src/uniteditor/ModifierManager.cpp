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
  if (currentDisplay >= maxModifiers || currentDisplay >= static_cast<int>(displays.size()) || used[k])
    return;
  GameObject* slot = displays[currentDisplay];
  ++currentDisplay;
  if (auto* item = slot ? slot->GetComponent<ModifierItem>() : nullptr) item->Set(k);
  used[k] = true;
}

}  // namespace vw
