// One modifier slot. Its children are one panel per modifier kind, in kind order, with their
// check marks as direct children; at most one is shown. At start every panel is hidden and
// its modifier switched off.
#pragma once

#include "engine/Component.h"

namespace vw {

class ModifierManager;

class ModifierItem : public Component {
 public:
  int myIndex = 0;  // the slot's number
  bool used = false;
  int index = 0;                       // the kind shown
  ModifierManager* manager = nullptr;  // found in the scene at start when not set

  void Set(int kind);
  // Bound to the panel's remove button: any filled slot clears, its panel hidden with its
  // check marks off, and its kind can be added again. The modifier stays as it is; its
  // panel's StopModifier switches it off.
  void Clear();

 protected:
  void Start() override;

 private:
  void HideAll();
};

}  // namespace vw
