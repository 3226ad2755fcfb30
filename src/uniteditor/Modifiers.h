// The modifier tool: holds the mirror and automatic-hollow state that the other tools'
// action lists consult. Touches do nothing. Automatic hollowing runs from start, at once and
// then every 5 seconds; switching it on does not restart the timer.
#pragma once

#include "engine/Component.h"
#include "uniteditor/HollowMode.h"
#include "uniteditor/ITool.h"
#include "uniteditor/MirrorMode.h"

namespace vw {

class GameObject;
class Building;
class Removing;
class Coloring;
class Holder;

class Modifiers : public Component, public ITool {
 public:
  static constexpr float kHollowInterval = 5;

  Holder* holder = nullptr;  // the model, set in the scene
  Building* building = nullptr;
  Removing* removing = nullptr;
  Coloring* coloring = nullptr;
  GameObject* inspectorPanel = nullptr;
  GameObject* inspectorHolder = nullptr;
  bool active = false;
  bool mirror = false;
  MirrorMode mirrorMode = MirrorMode::X;
  bool hollow = false;
  HollowMode hollowMode = HollowMode::All;

  ToolMode GetToolMode() const override { return ToolMode::Modify; }
  void activation(bool on) override;
  void Request(Vector3) override {}

  void HollowRequest();
  // Bound to the action lists of the build, remove and paint tools.
  void OnBuild();
  void OnRemove();
  void OnPaint();

  // The Modifiers of the scene's "Toolkit" object, or null.
  static Modifiers* OfToolkit(const Scene& scene);

 protected:
  void Start() override;
};

}  // namespace vw
