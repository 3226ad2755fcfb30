// The editing scene's interface regions: empty elements that later interface is parented to.
// They take no pointer events themselves, so the touch surface below still receives presses
// between their widgets, and each follows the screen when the window is resized.
//
// Made in this order: the touch surface (EditingScene::kTouchSurface, a transparent element
// over the whole 3D view that receives the pointer events no widget takes), the tool bar
// down the left edge from its top (below the room of its fold tab), the colour picker in the top right
// corner, the palette along the bottom, the window bar along the top with the windows below it, and the
// dialogs over everything (sort order 100). Sizes are the Theme's, at interface scale `ui`.
#pragma once

namespace vw {

class GameObject;
class RectTransform;
class Scene;

struct EditingLayout {
  GameObject* touchSurface = nullptr;
  RectTransform* toolBar = nullptr;      // a column: the tool buttons, then Undo and Redo
  RectTransform* colorPicker = nullptr;  // the swatch at its top right, the picker panel below
  RectTransform* palette = nullptr;      // a strip: the slots in its middle
  RectTransform* windowBar = nullptr;
  RectTransform* windows = nullptr;
  RectTransform* dialogs = nullptr;
  float ui = 1;  // interface scale (pixels per 96 dpi pixel)
  // The tool bar's cells: this many to a row, each row this tall (the mirror row is taller by
  // its caption); short screens get shorter rows, never below a finger's size.
  int toolColumns = 2;
  float toolRowHeight = 0;
  // The thumb pads' side: smaller on short screens, so that the Turn pad stays below the
  // picker; the zoom buttons then stand side by side left of it instead of one above the other.
  float padSize = 0;
  bool zoomSideBySide = false;

  static EditingLayout Build(Scene& scene, float ui);
};

}  // namespace vw
