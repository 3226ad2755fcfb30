// The editing scene's interface regions: empty elements that later interface is parented to.
// They take no pointer events themselves, so the touch surface below still receives presses
// between their widgets, and each follows the screen when the window is resized.
//
// Made in this order: the touch surface (EditingScene::kTouchSurface, a transparent element
// over the whole 3D view that receives the pointer events no widget takes), the tool bar
// down the left edge from its top (below the room of its fold tab), the colour picker in the top right
// corner, the palette along the bottom, the window bar along the top with the windows below it, and the
// dialogs over everything (sort order 100). Sizes are the Theme's, at interface scale `ui`.
//
// On a screen taller than wide the regions stack instead: the window bar along the top, full
// width, with a row below it for the tool bar's fold tab, the unit editor button, the picker's
// fold handle and the swatch (the picker region reaches up to that row); at the bottom the
// palette in two rows with the view options beside it, the tool bar above it in rows of five
// cells, the thumb pads above the tool bar and the messages above them. The picker opens as a
// sheet from the palette up over the tool bar and the pads, which it hides meanwhile.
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
  // The zoom, Frame and quarter-turn buttons' side.
  float viewButton = 0;
  // Distances from the screen's bottom: the pads' lower edge, and the messages' lower edge.
  float padsBottom = 0, messagesBottom = 0;
  // The palette's slots to a row (two rows when fewer than the slots).
  int paletteColumns = 8;
  // The picker panel's height at the bottom of its region.
  float pickerPanelHeight = 0;
  // The settings window's columns of rows (three on short landscape screens).
  int settingsColumns = 2;
  bool portrait = false;
  // Landscape screens too short for the two-column tool bar (phones held sideways): the bar
  // in three columns with Undo and Redo in the tools' last row, the palette in two rows when
  // one does not fit, the picker folded at start with the thumb controls under it giving
  // way to it, Frame and the quarter turn beside the Move pad.
  bool shortLandscape = false;
  float toolBarWidth = 0;
  // Portrait only: the distance from the screen's top to the row below the window bar.
  float headerTop = 0;
  // The rows the 3D view has to itself, from the screen's bottom (upright, between the thumb
  // controls and the row below the window bar; else the whole height, set to 0 and 0):
  // the model is framed there and the view's middle lies in it.
  float viewLow = 0, viewHigh = 0;

  static EditingLayout Build(Scene& scene, float ui);
};

}  // namespace vw
