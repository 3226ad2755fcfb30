// The paint tool: a touch paints every unit in the touched cell with the shade grid panel's
// colour, or, while the panel's pipette is armed, picks the cell's colour into the panel
// instead (painting nothing). `lastColor` is also the colour the build tool builds with. A
// paint and its mirrored repeat are one undo step.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "uniteditor/ITool.h"
#include "uniteditor/MirrorMode.h"

namespace vw {

class GameObject;
class Holder;
class FinalColor;
class ShadePipette;
class ColorPreviewUpdater;

class Coloring : public Component, public ITool {
 public:
  Holder* holder = nullptr;              // the model, set in the scene
  GameObject* inspectorPanel = nullptr;  // holds the shade grid panel
  GameObject* inspectorHolder = nullptr;
  Color lastColor = Color::White();
  Event<> onPaint;  // bound to Modifiers.OnPaint
  bool active = false;
  Vector3 prevPos;

  ToolMode GetToolMode() const override { return ToolMode::Color; }
  void activation(bool on) override;
  void Request(Vector3 inp) override;
  // Paints the unit across the mirror plane from the last paint, if there is one.
  void Mirror(MirrorMode mode);

  // The cell's action, without the ray: a pick while the pipette is armed, else a paint.
  void ApplyAt(Vector3 cell);

 private:
  template <class T>
  T* Panel() const;
};

}  // namespace vw
