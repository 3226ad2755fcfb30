#include "uniteditor/ModifierItem.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "uniteditor/ModifierManager.h"
#include "uniteditor/StopModifier.h"

namespace vw {

void ModifierItem::HideAll() {
  for (Transform* child : transform().children()) child->gameObject().SetActive(false);
}

void ModifierItem::Start() {
  if (!manager) manager = scene().FindObjectOfType<ModifierManager>(true);
  // Copy: a stop may change the hierarchy.
  std::vector<Transform*> children = transform().children();
  for (Transform* child : children) {
    child->gameObject().SetActive(false);
    if (auto* stop = child->gameObject().GetComponent<StopModifier>()) stop->onStop.Invoke();
  }
}

void ModifierItem::Set(int kind) {
  HideAll();
  index = kind;
  const auto& children = transform().children();
  if (kind >= 0 && kind < static_cast<int>(children.size())) children[kind]->gameObject().SetActive(true);
  used = true;
}

void ModifierItem::Clear() {
  if (!manager || manager->currentDisplay != myIndex + 1) return;
  HideAll();
  --manager->currentDisplay;
  if (index >= 0 && index < static_cast<int>(manager->used.size())) manager->used[index] = false;
  used = false;
}

}  // namespace vw
