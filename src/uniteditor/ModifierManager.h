// The modifier slots: the add button shows the kind chosen in the dropdown in the first free
// slot, each kind at most once. Any filled slot can be cleared again (ModifierItem::Clear),
// so the filled ones need not be the first `currentDisplay`.
#pragma once

#include <vector>

#include "engine/Component.h"

namespace vw {

class GameObject;
class Dropdown;

class ModifierManager : public Component {
 public:
  std::vector<GameObject*> displays;  // the slots, each with a ModifierItem
  int maxModifiers = 5;               // replaced at start by the number of displays
  int currentDisplay = 0;             // slots in use
  std::vector<bool> used{false, false};

  // Bound to the add button.
  void AddModifier();

  Dropdown* dropdown() const { return dropdown_; }

 protected:
  void Start() override;

 private:
  Dropdown* dropdown_ = nullptr;
};

}  // namespace vw
