// Keeps `target` hidden while `other` is shown and shows it again when `other` goes, checked
// once a frame: for a control that an upright screen has no room for beside a panel. It must
// sit on an element that stays shown, since a hidden element gets no per-frame calls.
#pragma once

#include "engine/Component.h"

namespace vw {

class GameObject;

class GivesWay : public Component {
 public:
  GameObject* target = nullptr;
  GameObject* other = nullptr;

 protected:
  void LateUpdate() override;
};

}  // namespace vw
