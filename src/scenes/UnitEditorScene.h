// The unit editor's scene (build index 2): the main camera with its light, the
// holder element (display, collider, renderer and the unit material), the "Toolkit" object
// with the four tools wired to the modifiers, the view surface (two halves named
// "TouchSurface": joystick pan on the left, turn on the right, double-tap lift on both,
// stationary taps forwarded to the tools), the tool bar with Undo and Redo below the tools,
// the shade grid panel, the modifier panel, the command strip (new model, camera reset,
// save, open, STL export) with their text question, and a labelled button back to the voxel
// editor.
//
// The holder edits `units` with its undo steps in `history` and the commands save into the
// folder of `settings` (all the session's, which outlive the scene; without a history the
// holder keeps one that goes with the scene); the view surface takes its speeds from
// `settings`.
#pragma once

#include "engine/Math.h"
#include "uniteditor/UnitGeometry.h"

namespace vw {

class Scene;
class UnitHistory;
struct Settings;

class UnitEditorScene {
 public:
  static constexpr const char* kTouchSurface = "TouchSurface";
  static constexpr const char* kHolder = "Holder";
  static constexpr const char* kToolkit = "Toolkit";
  static constexpr const char* kToolBar = "UnitToolBar";
  static constexpr const char* kInspector = "Inspector";
  static constexpr const char* kShadePanel = "ShadeGridPanel";
  static constexpr const char* kModifierPanel = "ModifierPanel";
  static constexpr const char* kBuildPanel = "BuildPanel";
  static constexpr const char* kBackButton = "BackToVoxelEditor";
  static constexpr const char* kBackLabel = "Back to voxel editor";
  // "New model", "Reset camera", "Save project", "Open project", "Export STL"; the buttons are
  // named "NewModel", "ResetCamera", "SaveProject", "OpenProject" and "ExportStl".
  static constexpr const char* kCommands = "ProjectCommands";
  static constexpr const char* kPrompt = "Prompt";
  // Shade buttons: seven to a row, one row per base colour.
  static constexpr int kShadeRows = 19;
  // Build point offset from the touched face: 1 lands in the adjacent cell.
  static constexpr float kUnitSize = 1;
  // The camera's start and reset position for a one-unit model, looking at the origin.
  static constexpr Vector3 kCameraOffset{-9, 8, -13};

  // `editingSceneIndex` is the build index the back button loads.
  static void Build(Scene& scene, UnitList& units, const Settings& settings, int editingSceneIndex = 1,
                    UnitHistory* history = nullptr);
};

}  // namespace vw
