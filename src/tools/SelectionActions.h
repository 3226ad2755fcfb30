// The editing scene's selection and what acts on it. Each action that changes the model is
// one undo step; the selection itself is no part of the history (an undo leaves it where
// it is). An action on an empty selection changes nothing and says why in the messages.
//
//   Delete        removes the selected voxels; the selection empties.
//   Move          moves the selected voxels by whole voxels, over whatever lies there; the
//                 selection moves with them. Arrow keys and Page Up / Page Down step it on
//                 the desktop, the pad's buttons on touch: left/right and away/near along
//                 the horizontal world axes closest to the camera's right and forward, up
//                 and down along y. A handle drag (below) moves it by as much as dragged.
//   Copy, Paste   copy takes the selected voxels; paste makes them float, not yet part of the
//                 model, standing on the cell under the mouse (or, without one, under the
//                 middle of the view). Moves, rotations and flips then act on the floating
//                 voxels; Place (Return) puts them into the model over whatever lies there
//                 and selects them, Escape drops them, a new selection or paste places them.
//   Rotate        turns the selected voxels 90 degrees about x, y or z (the engine's sense
//                 of a positive turn) around the middle of the selection's bounds; where a
//                 box's sides differ in parity the turned box lands half a voxel toward the
//                 low side of that middle.
//   Flip          mirrors them across x, y or z within the selection's bounds.
//   Paint         gives every selected voxel the current colour.
//   Fill box      fills the empty cells of the selection's bounds in the current colour and
//                 selects the whole box.
// Ctrl+A selects every voxel, Escape clears the selection (or drops the floating voxels),
// Delete or Backspace deletes, Ctrl+C copies, Ctrl+V pastes; keys act as shortcuts only
// (never while a text field has the keyboard).
//
// Move handles: three arrows standing out of the selection's bounds along +x, +y and +z,
// shown while `handleTool` (the Select tool) is enabled. A press within kHandleGrab pixels of
// one starts a drag along its axis: the selected voxels float, following the pointer by
// whole voxels (only their mesh moves, so the drag costs no model edit), and the release
// moves them as Move does. A cancelled press moves nothing.
//
// Drawing: `outline` shows the selection's outline (or that of the floating voxels), the
// floating voxels show in `floating` with their colours, the arrows in `handles`; each is a
// mesh holder and renderer the scene made, given its mesh here.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/PointerEventData.h"
#include "tools/Selection.h"
#include "world/MeshBuilder.h"

namespace vw {

class GameObject;
class Memory;

class SelectionActions : public Component, public IPointerHoverHandler {
 public:
  enum class Mode { kReplace, kAdd, kSubtract };
  enum class Step { kLeft, kRight, kAway, kNear, kUp, kDown };

  static constexpr float kOutlineWidth = 0.09f;
  static constexpr float kHandleLength = 2.5f;
  static constexpr float kHandleWidth = 0.14f;
  static constexpr float kHandleGrab = 24;  // pixels from an arrow on the screen

  MeshBuilder* builder = nullptr;
  Memory* memory = nullptr;
  const Color* color = nullptr;  // the current drawing colour, for Paint and Fill box
  GameObject* outline = nullptr;
  GameObject* floating = nullptr;
  GameObject* handles = nullptr;
  const Component* handleTool = nullptr;  // the handles show and take presses while it is enabled
  GameObject* panel = nullptr;            // the actions' buttons; shown while handleTool is enabled

  const Selection& selection() const { return selection_; }
  bool isFloating() const { return float_.has_value(); }
  // The floating voxels where they stand now.
  std::vector<MeshBuilder::Cell> FloatingCells() const;
  // The copied voxels, relative to the low corner of their bounds.
  const std::vector<MeshBuilder::Cell>& clipboard() const { return clipboard_; }

  // Combines `cells` with the selection; floating voxels are placed first.
  void Select(std::vector<Vector3> cells, Mode mode);
  void SelectAll();
  void ClearSelection();
  void Delete();
  // By whole voxels; the floating voxels instead while there are some.
  void Move(Vector3 offset);
  void StepMove(Step step);
  // The offset of one step as the camera looks now.
  Vector3 StepOffset(Step step) const;
  void Copy();
  // Floats the copied voxels under the mouse or the middle of the view.
  void Paste();
  // Floats them with the middle of their bounds' bottom on `cell`.
  void PasteAt(Vector3 cell);
  void Place();
  void DropFloating();
  void Rotate(int axis);
  void Flip(int axis);
  void PaintAll();
  void FillBox();

  // The handle's axis (0 x, 1 y, 2 z) under screen point `at`, or -1; none while the handles
  // are not shown.
  int HandleAt(Vector2 at) const;
  // Starts a handle drag when a handle is under `at`.
  bool BeginHandleDrag(Vector2 at);
  void HandleDrag(Vector2 at);
  void EndHandleDrag(bool apply);
  bool handleDragging() const { return drag_.has_value(); }
  // Where the handles stand: the middle of the bounds of what they move, and its half size.
  bool HandleFrame(Vector3& centre, Vector3& half) const;

  void OnPointerHover(PointerEventData& data) override;
  void OnPointerExit(PointerEventData& data) override;

 protected:
  void Update() override;
  void LateUpdate() override;

 private:
  struct Float {
    std::vector<MeshBuilder::Cell> cells;  // where they stood when they began to float
    Vector3 offset;                        // moved since
    Vector3 lo, hi;                        // the bounds of `cells`
    bool fromSelection = false;            // a handle drag of the selection, not a paste
  };
  struct Drag {
    int axis;
    Vector2 press;
    Vector3 startOffset;
    bool madeFloat;  // the drag lifted the selection into the float
  };

  std::vector<MeshBuilder::Cell> SelectedVoxels() const;
  bool NeedSelection();
  // Moves the selected voxels to where `map` takes their cells, as one edit, and the selection
  // with them.
  template <class Map>
  void Remap(Map&& map);
  template <class Map>
  void RemapFloat(Map&& map);
  // Makes `cells` the floating voxels.
  void Lift(std::vector<MeshBuilder::Cell> cells, bool fromSelection);
  bool handlesShown() const;
  void Note(const char* text);

  Selection selection_;
  std::vector<MeshBuilder::Cell> clipboard_;
  std::optional<Float> float_;
  std::optional<Drag> drag_;
  bool hovering_ = false;
  Vector2 hover_;
  // What the meshes were last built for.
  uint64_t outlineVersion_ = UINT64_MAX;
  bool outlineOfFloat_ = false;
  uint64_t floatVersion_ = 0;  // counts new floats and float changes
  uint64_t floatBuilt_ = UINT64_MAX;
  Vector3 outlineShift_;  // the selection moved since its outline was built
  Vector3 handleCentre_, handleHalf_;
  bool handlesBuilt_ = false;
};

}  // namespace vw
