// The two-touch box tools. The first touch puts the marker on the cell in front of the
// touched face (the box's first corner); the second touch gives the opposite corner, the same
// way, and edits the box between them. The mouse takes both corners where it presses; a
// finger takes the second corner where it lifts (not when its press is cancelled by a
// gesture), so that the box can be seen and slid into place while the finger is down.
// Switching the tool off takes the marker away; the next first touch starts a new box. A
// touch that hits nothing keeps the state.
#pragma once

#include <optional>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Physics.h"
#include "engine/PointerEventData.h"
#include "tools/ToolTarget.h"

namespace vw {

class GameObject;
class MeshBuilder;
class Memory;
class Symmetry;

class BoxTool : public Component, public IPointerDownHandler, public IPointerUpHandler, public IToolAim {
 public:
  // Where the marker waits while no corner is placed.
  static constexpr Vector3 kHiddenMarker{99999, 99999, 99999};

  MeshBuilder* builder = nullptr;
  Memory* memory = nullptr;            // records each use as one undo step; set in the scene
  GameObject* placeMarker = nullptr;   // a visible cell marker; its position is the first corner
  const Symmetry* symmetry = nullptr;  // each edit also acts on the mirror images; none: no mirroring
  bool cornerPlaced = false;           // a first corner is placed

  // One touch at screen point (x, y) in pixels, z = 0.
  void Request(Vector3 input);
  void HideMarker();
  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  // The first corner's cell before one is placed, then the box from it to the cell here.
  ToolTarget Aim(Vector3 input) override;

 protected:
  void OnDisable() override;
  // The corner cell a hit gives: the cell in front of the touched face.
  virtual Vector3 Corner(const RaycastHit& hit) const;
  // The box edit between two corner cells.
  virtual void EditBox(Vector3 a, Vector3 b) = 0;
  virtual ToolTarget::Effect BoxEffect() const = 0;

 private:
  std::optional<int> secondCornerFinger_;  // the finger whose release takes the second corner
};

}  // namespace vw
