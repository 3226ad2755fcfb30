// Hides `target` while any of `others` is shown and, if it was what hid it, shows it again
// once they have all gone, checked once a frame: for what an upright screen has no room for
// beside a panel. It must sit on an element that stays shown, since a hidden element gets no
// per-frame calls.
#pragma once

#include <vector>

#include "engine/Component.h"

namespace vw {

class GameObject;

class GivesWay : public Component {
 public:
  GameObject* target = nullptr;
  std::vector<GameObject*> others;

 protected:
  void LateUpdate() override;

 private:
  bool hid_ = false;
};

}  // namespace vw
