// The shell's pieces in the editing scene, added once the tools, the camera controls and the
// view options stand: tinting UIButtons on the zoom buttons; the tool bar and the colour
// picker panel folding away (Folding) through their handles.
//
// A folding region keeps its layout: it moves under a holder with the Folding and a "Body"
// element, both filling what the region was laid out against, so that the region is the
// content Folding hides. The tool bar's handle is a tab above its column ("< Tools" folds,
// "Tools >" unfolds); the picker's sits left of the colour swatch ("Hide" / "Colours"), and
// the swatch folds and unfolds the picker through the same Folding.
//
// A frame-rate read-out (FPSCounter, "kFrameRate") in the view's top left corner, hidden at
// start; F3 shows and hides it. A ChunkCleaner on the MeshBuilder's object switches off the
// drawing of chunks outside the view every kCleanInterval seconds. The tutorial overlay
// shows the first steps on the editor's first start (TutorialOnce) and closes on a press.
#pragma once

namespace vw {

class ChunkCleaner;
class FPSCounter;
class Folding;
class MeshBuilder;
class Scene;
class TutorialOnce;
struct EditingInterface;

struct ShellInScene {
  static constexpr const char* kToolBarFold = "ToolBarFold";
  static constexpr const char* kColorPickerFold = "ColorPickerFold";
  static constexpr const char* kFoldToolBar = "FoldToolBar";
  static constexpr const char* kUnfoldToolBar = "UnfoldToolBar";
  static constexpr const char* kFoldColorPicker = "FoldColorPicker";
  static constexpr const char* kUnfoldColorPicker = "UnfoldColorPicker";
  static constexpr const char* kFrameRate = "FrameRate";
  static constexpr float kCleanInterval = 0.25f;

  struct Parts {
    Folding* toolBar = nullptr;
    Folding* colorPicker = nullptr;
    FPSCounter* frameRate = nullptr;
    ChunkCleaner* cleaner = nullptr;
    TutorialOnce* tutorial = nullptr;
  };
  static Parts Build(Scene& scene, const EditingInterface& tools, MeshBuilder& builder, float ui);
};

}  // namespace vw
