// The editing scene (build index 1): main camera (with the desktop OrbitCamera), light,
// floor, the model's MeshBuilder with the voxel material and its undo history, the interface
// layout over the 3D view with the editing tools on the touch surface, the tool bar with Undo
// and Redo, the colour picker and the palette in their regions (see EditingInterface), and
// the camera's thumb controls (Move and Rotate pads, zoom in and out buttons) in the lower
// corners.
//
// Interface regions (EditingLayout makes them), empty elements that later interface is
// parented to (they take no pointer events themselves, so the touch surface below still
// receives presses between their widgets): kToolBar along the left edge, kColorPicker in the
// top right corner, kPalette along the bottom, kWindowBar along the top with kWindows below
// it, and kDialogs over everything. kTouchSurface covers the whole 3D view and receives the
// pointer events that no widget takes.
#pragma once

#include <memory>

#include "engine/Math.h"

namespace vw {

class Scene;
class Mesh;
struct EditorSession;

class EditingScene {
 public:
  static constexpr const char* kTouchSurface = "TouchSurface";
  static constexpr const char* kToolBar = "ToolBar";
  static constexpr const char* kColorPicker = "ColorPicker";
  static constexpr const char* kPalette = "Palette";
  static constexpr const char* kWindowBar = "WindowBar";
  static constexpr const char* kWindows = "Windows";
  static constexpr const char* kDialogs = "Dialogs";
  static constexpr const char* kViewOptions = "ViewOptions";
  // The view options' switches: the model's own colours, and lines along the voxels' edges
  // (the voxel material's float kEdgeLines, 0 or 1).
  static constexpr const char* kColoursToggle = "ColoursToggle";
  static constexpr const char* kEdgesToggle = "EdgesToggle";
  static constexpr const char* kEdgeLines = "_EdgeLines";
  // The note offered (with "Show colours") when a colour tool is chosen while they are hidden.
  static constexpr const char* kColoursHidden =
      "The model's colours are hidden: painting shows once they are on.";
  static constexpr const char* kMovePad = "MovePad";
  static constexpr const char* kRotatePad = "RotatePad";
  static constexpr const char* kZoomInButton = "ZoomInButton";
  static constexpr const char* kZoomOutButton = "ZoomOutButton";
  static constexpr const char* kQuarterTurnButton = "QuarterTurnButton";  // turns the view around the model
  static constexpr const char* kFrameButton = "FrameButton";              // the whole model in view
  static constexpr const char* kTooltip = "Tooltip";                      // the hover hint's element
  static constexpr const char* kUnitEditorButton = "UnitEditorButton";    // opens the unit editor
  // World units per press of the zoom buttons (the out button steps back by as much).
  static constexpr float kZoomStep = 2;
  // Degrees of each press of the quarter-turn button: the model turns clockwise seen from above.
  static constexpr float kQuarterTurn = 90;

  // The floor: kFloorCells x kFloorCells grid cells of one unit, centred on the voxel at the
  // origin, its top face at y = kFloorTop so that a voxel placed on it sits at y = 0.
  static constexpr int kFloorCells = 65;
  static constexpr float kFloorTop = -0.5f;

  // The scene's components work on `session`'s settings and current colour.
  static void Build(Scene& scene, EditorSession& session);
  // The floor's flat plate: one quad on the floor's top, wound like the voxel faces (clockwise
  // seen from above), UV in world units.
  static std::shared_ptr<Mesh> FloorMesh();
};

}  // namespace vw
