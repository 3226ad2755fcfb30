// The remove tool: a touch removes the touched unit (never the last one); the removal and
// its mirrored repeat are one undo step.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "uniteditor/ITool.h"
#include "uniteditor/MirrorMode.h"

namespace vw {

class GameObject;
class Holder;

class Removing : public Component, public ITool {
 public:
  Holder* holder = nullptr;  // the model, set in the scene
  Event<> onRemove;          // invoked after each removal; bound to Modifiers.OnRemove
  GameObject* inspectorHolder = nullptr;
  bool active = true;
  Vector3 prevPos;

  ToolMode GetToolMode() const override { return ToolMode::Destroy; }
  void activation(bool on) override;
  void Request(Vector3 inp) override;
  // Removes the unit across the mirror plane from the last removal, if there is one and it is
  // not the same cell.
  void Mirror(MirrorMode mode);
};

}  // namespace vw
