// The build tool: a touch on a unit's face adds a unit in the current colour, `unitSize`
// out from the face and rounded to the unit grid. With the default 2 the build point lies on
// a cell boundary and the halves-to-even rounding decides (the top face of the unit at the
// origin builds at (0, 4, 0)); 1 lands in the adjacent cell. A placed unit and its mirrored
// repeat are one undo step.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "uniteditor/ITool.h"
#include "uniteditor/MirrorMode.h"

namespace vw {

class GameObject;
class Holder;

class Building : public Component, public ITool {
 public:
  Holder* holder = nullptr;  // the model, set in the scene
  GameObject* inspectorPanel = nullptr;
  GameObject* inspectorHolder = nullptr;
  bool active = false;
  float unitSize = 2;
  Event<> onPlace;  // bound to Modifiers.OnBuild
  Vector3 prevPos;

  ToolMode GetToolMode() const override { return ToolMode::Build; }
  void activation(bool on) override;
  void Request(Vector3 inp) override;

  // The build cell for a hit at `point` on a face with `normal`.
  Vector3 calcPos(Vector3 point, Vector3 normal) const;
  void Place(Vector3 position);
  // Repeats the last build across the mirror plane, unless the unit would sit on the plane
  // or something already occupies the spot.
  void Mirror(MirrorMode mode);

  static constexpr float kClearance = 0.9f;
};

}  // namespace vw
