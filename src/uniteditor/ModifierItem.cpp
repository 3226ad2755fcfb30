/*
 * Runs one slot through its life: Start hides and stops everything in it, Set shows the panel of a
 * kind, and Clear empties the slot again. ModifierManager calls Set and keeps the count of filled
 * slots and the flags of the kinds in use. Clear gives both back, so the two classes have to stay
 * in step.
 */
#include "uniteditor/ModifierItem.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "shell/CheckMark.h"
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
  // A kind without a panel still fills the slot, with nothing shown for it; Clear checks the same
  // range.
  if (kind >= 0 && kind < static_cast<int>(children.size())) children[kind]->gameObject().SetActive(true);
  used = true;
}

void ModifierItem::Clear() {
  // `used` guards the shared count: a second Clear in a row would otherwise lower `currentDisplay`
  // twice for one slot.
  if (!manager || !used) return;
  // The panel shows again unlit when its kind comes back, as its modifier starts off then.
  const auto& children = transform().children();
  if (index >= 0 && index < static_cast<int>(children.size()))
    for (Transform* control : children[index]->children())
      if (auto* mark = control->gameObject().GetComponent<CheckMark>()) mark->SetOff();
  HideAll();
  --manager->currentDisplay;
  if (index >= 0 && index < static_cast<int>(manager->used.size())) manager->used[index] = false;
  used = false;
}

}  // namespace vw
