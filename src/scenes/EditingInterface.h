// The editing scene's interface for the voxel tools, as engine widgets: the touch surface
// over the 3D view carrying the ten tools, the mirror planes (Symmetry) and the selection
// (SelectionActions), the tool bar (one labelled button per tool, lit while its tool is
// selected, and a toggle per mirror axis), the cell markers of the box tools, the current-colour
// swatch with the colour picker panel (hue slider, saturation/value square drawn by the
// "HueSquare" material, marker), the palette row, the Undo and Redo buttons, and the preview
// of what the selected tool would act on under the pointer (ToolPreview, drawn with "Unlit"
// materials on the layer that ray casts skip). Tool buttons
// are UIButtons (a release within 4 pixels of the press selects), Undo and Redo MenuButtons.
// The tool bar's rows, top down: "Add", "Remove", "Paint", "Pipette", "Fill", "Unfill",
// "Bucket", "By colour", "Select", "Face", the "Mirror" row with the toggles "Mirror X",
// "Mirror Y" and "Mirror Z" side by side, then "Undo" and "Redo".
//
// Beside the tool bar, at its top, the selection's panel (kSelectionPanel, shown while Select
// is the tool): the shape and mode of the Select tool, All and None, the actions on the
// selection and a pad of moves: "SelectBox", "SelectColour", "SelectAll", "SelectNew",
// "SelectAdd", "SelectSubtract", "SelectionDelete", "SelectionCopy", "SelectionPaste",
// "RotateX".."RotateZ", "FlipX".."FlipZ", "SelectionPaint", "SelectionFill", "SelectNone",
// "MoveLeft", "MoveAway", "MoveRight", "MoveDown", "MoveNear", "MoveUp", "SelectionPlace"
// and "SelectionDrop". Along the top of the view the mirror
// centre's panel (kMirrorPanel, shown while an axis is on): per axis a read-out between
// buttons that step the centre half a voxel down and up ("Mirror X -", "Mirror X +", ...).
//
// Call it from scene data, while the scene is being built (before it begins): the
// components' fields are set here and they wake with the scene, in creation order. Each part
// fills the region element given for it in `layout` (EditingLayout::Build makes them) and
// follows it when the window is resized; the tools join the layout's touch surface. `color`
// is the current drawing colour (the session's): the picker sets it, the swatch shows it and
// the painting tools paint with it; it must outlive the scene.
//
// Every control is bound by its row of a table (name, label, what it drives), so the order of
// the rows decides only where a control stands.
#pragma once

#include <vector>

#include "engine/Math.h"
#include "scenes/EditingLayout.h"

namespace vw {

class Add;
class Extrude;
class Select;
class SelectionActions;
class Symmetry;
class Bucket;
class BucketByColor;
class Button;
class ButtonState;
class ColorDisplay;
class ColorPicker;
class Fill;
class GameObject;
class Memory;
class MenuButton;
class MeshBuilder;
class Paint;
class Palette;
class Pipette;
class RectTransform;
class Remove;
class Scene;
class Slider;
class ToolPreview;
class ToolSelection;
class Transform;
class UIButton;
class Unfill;

struct EditingInterface {
  GameObject* touchSurface = nullptr;
  Add* add = nullptr;
  Remove* remove = nullptr;
  Paint* paint = nullptr;
  Pipette* pipette = nullptr;
  Fill* fill = nullptr;
  Unfill* unfill = nullptr;
  Bucket* bucket = nullptr;
  BucketByColor* bucketByColor = nullptr;
  Select* select = nullptr;
  Extrude* face = nullptr;
  Symmetry* symmetry = nullptr;
  SelectionActions* selection = nullptr;

  ToolPreview* preview = nullptr;

  ToolSelection* toolSelection = nullptr;
  std::vector<UIButton*> toolButtons;  // in tool order; button i has id i
  std::vector<ButtonState*> toolStates;
  std::vector<UIButton*> mirrorButtons;  // x, y, z
  GameObject* mirrorPanel = nullptr;
  GameObject* selectionPanel = nullptr;

  ColorDisplay* colorDisplay = nullptr;
  Button* colorButton = nullptr;  // the swatch; toggles the picker panel
  GameObject* pickerPanel = nullptr;
  ColorPicker* picker = nullptr;
  Slider* hueSlider = nullptr;
  RectTransform* pickerSquare = nullptr;
  RectTransform* pickerMarker = nullptr;

  Palette* palette = nullptr;
  std::vector<Button*> slotButtons;

  MenuButton* undoButton = nullptr;  // their actions run on release
  MenuButton* redoButton = nullptr;
};

// The palette's slot colours at start (slot 0 takes the picker's first colour at once).
inline constexpr Color kStartPalette[] = {
    {0.91f, 0.30f, 0.24f, 1}, {0.95f, 0.61f, 0.07f, 1}, {0.96f, 0.84f, 0.25f, 1}, {0.18f, 0.68f, 0.38f, 1},
    {0.10f, 0.63f, 0.66f, 1}, {0.20f, 0.45f, 0.85f, 1}, {0.56f, 0.35f, 0.75f, 1}, {0.92f, 0.92f, 0.92f, 1},
};

inline constexpr const char* kSelectionPanel = "SelectionPanel";
inline constexpr const char* kMirrorPanel = "MirrorPanel";

EditingInterface BuildEditingInterface(Scene& scene, MeshBuilder& builder, Memory& memory, Color& color,
                                       const EditingLayout& layout);

}  // namespace vw
