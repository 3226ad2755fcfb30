// The Select tool. In box shape it takes two corners as Fill does (the mouse where it presses,
// a finger where it lifts, the box previewed between), but on the touched voxels themselves,
// and selects the voxels of the box; in colour shape one touch selects the voxels joined to
// the touched one through voxels of its colour (as By colour would paint them). The result
// replaces the selection, is added to it or taken from it: by `mode`, or with Shift held
// adding and Ctrl held taking away. A colour touch that meets no voxel clears the selection
// unless it adds or takes away.
//
// While it is selected, a press on a move handle of `actions` drags the selection instead
// (see SelectionActions); its drags and release go there too.
#pragma once

#include <optional>
#include <vector>

#include "tools/BoxTool.h"
#include "tools/SelectionActions.h"

namespace vw {

class Select : public BoxTool, public IDragHandler {
 public:
  enum class Shape { kBox, kColour };

  SelectionActions* actions = nullptr;  // set in the scene
  Shape shape = Shape::kBox;
  SelectionActions::Mode mode = SelectionActions::Mode::kReplace;

  void SetShape(Shape s);
  // The mode a selection made now takes: Shift adds, Ctrl takes away, else `mode`.
  SelectionActions::Mode EffectiveMode() const;
  // One colour-shape touch at screen point (x, y) of `input`.
  void RequestColour(Vector3 input);

  // The voxels at whole cells of the box between two corner cells; the work follows the
  // smaller of the box and the model.
  static std::vector<Vector3> VoxelsInBox(const MeshBuilder& builder, Vector3 a, Vector3 b);

  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  ToolTarget Aim(Vector3 input) override;

 protected:
  void OnDisable() override;
  Vector3 Corner(const RaycastHit& hit) const override;
  void EditBox(Vector3 a, Vector3 b) override;
  ToolTarget::Effect BoxEffect() const override { return ToolTarget::Effect::kSelect; }

 private:
  std::optional<int> handlePointer_;  // the pointer dragging a handle
};

}  // namespace vw
