/*
 * Builds the editor's widgets and tools in a scene and wires them to one shared model builder,
 * undo history and current colour. The tool components are created on the touch surface first and
 * connected next, because they point at one another and because the panels and the tool bar
 * capture those pointers in their button handlers. A press then runs from a button's listener
 * straight into a tool, the tool selection, the history or a colour widget. Lists that are matched
 * by index (tools, lamps, palette slots) are filled in step, so their order is part of the wiring.
 * The pointers collected on the way go back to the caller in one struct.
 */
#include "scenes/EditingInterface.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "colour/ColorDisplay.h"
#include "colour/ColorPicker.h"
#include "colour/Palette.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "scenes/Theme.h"
#include "scenes/WidgetKit.h"
#include "shell/ButtonState.h"
#include "shell/MenuButton.h"
#include "shell/UIButton.h"
#include "tools/Add.h"
#include "tools/Bucket.h"
#include "tools/BucketByColor.h"
#include "tools/Extrude.h"
#include "tools/Fill.h"
#include "tools/Paint.h"
#include "tools/Pipette.h"
#include "tools/Remove.h"
#include "tools/Select.h"
#include "tools/SelectionActions.h"
#include "tools/Symmetry.h"
#include "tools/ToolPreview.h"
#include "tools/ToolSelection.h"
#include "tools/Unfill.h"
#include "undo/Memory.h"

namespace vw {

namespace {

// A hidden object of the preview, drawn flat in its material's colour.
GameObject& PreviewPart(Scene& s, const char* name, std::shared_ptr<Mesh> mesh) {
  GameObject& o = s.CreateGameObject(name);
  // This layer keeps the part out of pointer raycasts, so a preview shown in front of the model
  // doesn't catch the ray meant for the voxels behind it.
  o.layer = kIgnoreRaycastLayer;
  o.AddComponent<MeshFilter>().mesh = std::move(mesh);
  // A fresh material per part: callers recolour it through the renderer afterwards, which would
  // tint the other parts too if they shared one.
  o.AddComponent<MeshRenderer>().SetMaterial(std::make_shared<Material>("Unlit"));
  o.SetActive(false);
  return o;
}

// A small cube marking a cell for a box tool. Unlike a PreviewPart it stays active and is put out
// of the way by its position, kHiddenMarker, so whoever uses it moves it and doesn't have to
// switch it on.
GameObject& CellMarker(Scene& s, const char* name) {
  GameObject& marker = s.CreateGameObject(name);
  marker.layer = kIgnoreRaycastLayer;
  marker.AddComponent<MeshFilter>().mesh = ToolPreview::CubeMesh(0.6f);  // small, unlike any voxel
  auto material = std::make_shared<Material>("Standard");
  material->color = Theme::kCellMarker;
  marker.AddComponent<MeshRenderer>().SetMaterial(material);
  marker.transform().SetPosition(BoxTool::kHiddenMarker);
  return marker;
}

// The mirror planes' tints, per axis (alpha below 1: they are drawn see-through).
constexpr Color kPlaneColors[3] = {
    {1.0f, 0.45f, 0.40f, 0.9f}, {0.45f, 0.95f, 0.45f, 0.9f}, {0.45f, 0.65f, 1.0f, 0.9f}};

// Along the top of the view, below the window bar: per axis the centre's read-out between
// a step down and a step up.
// Upright, the axes stand one above the other at the right, above the tool bar.
GameObject& BuildMirrorPanel(WidgetKit& kit, Symmetry& symmetry, const EditingLayout& layout) {
  // One axis takes `group`: two buttons, the read-out between them and a margin after them. The
  // panel adds one more margin, so the content has a margin at both ends: side by side, the last
  // group ends at 3 * group and the panel at 3 * group + m.
  const float m = kit.Px(Theme::kMargin), strip = kit.Px(Theme::kStripHeight);
  const float button = kit.Px(Theme::kTouchTarget), readout = kit.Px(72), group = 2 * button + readout + m;
  RectTransform& panel = kit.Element(kMirrorPanel);
  if (layout.portrait) {
    panel.Place({1, 0}, {-m, layout.padsBottom}, {group + m, 3 * (button + m / 2) + m / 2});
  } else if (layout.shortLandscape) {
    // Short screens: the axes one above the other at the right, below the unit editor's button.
    panel.Place({1, 1}, {-m, -(3 * m + 2 * button + m)}, {group + m, 3 * (button + m / 2) + m / 2});
    panel.pivot = {1, 1};
  } else {
    panel.Place({0.5f, 1}, {0, -2 * m - strip}, {3 * group + m, button + m});
    panel.pivot = {0.5f, 1};
  }
  panel.sortOrder = 10;
  kit.Face(panel, Theme::kOverlay, Theme::kRadiusPanel);
  Symmetry* mirror = &symmetry;
  for (int a = 0; a < 3; ++a) {
    const std::string axis(1, "XYZ"[a]);
    const bool stacked = layout.portrait || layout.shortLandscape;
    // Stacked axes share one left edge and differ by their vertical anchor (5/6, 1/2 and 1/6 of
    // the panel's height for X, Y and Z); side by side they share the anchor and move right by one
    // group per axis.
    const float left = stacked ? m : m * 0.5f + group * static_cast<float>(a) + m * 0.5f;
    // Stacked rows from the top, the X axis first.
    const Vector2 anchor = stacked ? Vector2(0, 1 - (static_cast<float>(a) + 0.5f) / 3) : Vector2(0, 0.5f);
    struct Step {
      const char* suffix;
      const char* label;
      int steps;
      float x;
    };
    const Step steps[] = {{" -", "-", -1, left}, {" +", "+", 1, left + button + readout}};
    for (const Step& st : steps) {
      RectTransform& e = kit.Element("Mirror " + axis + st.suffix, &panel);
      e.Place(anchor, {st.x, 0}, {button, button});
      e.pivot = {0, 0.5f};
      // The handler copies the axis and the whole Step, because `steps` and the loop variables are
      // gone by the time the button is pressed.
      kit.TintButton(
          e, st.label, [mirror, a, st] { mirror->StepCentre(a, st.steps); }, Theme::kRow,
          {Theme::kFontSymbol, Theme::kInk, TextAnchor::MiddleCenter, true}, Theme::kRadiusSmall);
    }
    RectTransform& value = kit.Element("Mirror " + axis + " Centre", &panel);
    value.Place(anchor, {left + button, 0}, {readout, button});
    value.pivot = {0, 0.5f};
    // Symmetry receives the label itself, stored by axis number, so that it can rewrite the text
    // when a centre moves. Until then it shows the text for 0.
    symmetry.readouts[a] = &kit.Label(value, Symmetry::CentreText(a, 0), {Theme::kFontBody, Theme::kInk});
  }
  panel.gameObject().SetActive(false);
  return panel.gameObject();
}

// Right of the tool bar, just below the window bar: the Select tool's shape and mode, then
// the actions, each at least a finger high, in the fewest columns (three or more) that keep
// clear of the Move pad and of the view's middle; on a screen too short for that, of the
// view's middle alone. What the panel covers gives way while it shows. Upright, seven to a
// row above the tool bar.
GameObject& BuildSelectionPanel(WidgetKit& kit, EditingInterface& ui, const EditingLayout& layout) {
  const float m = kit.Px(Theme::kMargin), bar = layout.toolBarWidth, strip = kit.Px(Theme::kStripHeight);
  const float width = static_cast<float>(kit.scene().engine().services().screenWidth),
              height = static_cast<float>(kit.scene().engine().services().screenHeight);
  // `least` is the lowest row height the column search accepts, and also the lower bound when the
  // rows are sized below, so both have to use the same value.
  const float gap = kit.Px(Theme::kGap), least = kit.Px(44), left = 2 * m + bar, top = m + strip + m / 2;
  constexpr size_t kButtons = 26;
  // Rounds up, so a partly filled last row counts: 26 buttons in 7 columns give (26 + 6) / 7 = 4
  // rows, in 3 columns 28 / 3 = 9.
  const auto rowsOf = [](size_t columns) { return (kButtons + columns - 1) / columns; };
  // Both heights start at the panel's top edge: the first ends a margin above the Move pad, the
  // second where the pads begin, so it is the larger one and lets the panel cover the pad.
  const float abovePad = height - top - (layout.padsBottom + layout.padSize + m),
              abovePalette = height - top - layout.padsBottom;
  size_t columns = 7;
  float room = abovePalette;
  if (!layout.portrait) {
    // Tests the lowest acceptable layout: every row at `least` with a gap below it, plus the gap
    // at the top.
    const auto fits = [&](size_t c, float space) {
      return static_cast<float>(rowsOf(c)) * (least + gap) + gap <= space;
    };
    // The panel's right edge has to stay a margin left of the view's centre line. Cells count at
    // their full width of 56 here, the width they get outside portrait.
    const auto clearOfMiddle = [&](size_t c) {
      return left + static_cast<float>(c) * (kit.Px(56) + gap) + gap <= width / 2 - m;
    };
    // Zero stands for "none found yet"; both searches below stop as soon as it changes. Every
    // column count is tried against the smaller space before the larger one is considered, so a
    // wider panel that spares the Move pad wins over a narrow one that covers it.
    columns = 0;
    for (const float space : {abovePad, abovePalette})
      for (size_t c = 3; c <= kButtons && columns == 0; ++c)
        if (fits(c, space) && clearOfMiddle(c)) {
          columns = c;
          room = space;
        }
    // Else as many rows as fit, in no more columns than the screen is wide.
    const size_t widest = std::max<size_t>(
        3, static_cast<size_t>(std::max(0.0f, (width - left - m - gap) / (kit.Px(56) + gap))));
    // Here the middle of the view is given up and only the height decides. `widest` is at least 3
    // even when the width left over is negative, and `room` still holds the height above the
    // palette from its initialisation.
    for (size_t c = 3; c <= widest && columns == 0; ++c)
      if (fits(c, abovePalette)) columns = c;
    // Not even the widest grid fits in height. Capping at the button count avoids empty columns;
    // the rows keep their minimum height, so the panel may then reach below the room it was meant
    // for.
    if (columns == 0) columns = std::min(widest, kButtons);
  }
  const float across = static_cast<float>(columns);
  const float rowsNeeded = static_cast<float>(rowsOf(columns));
  // Solves the height test for the row: the room, less the top gap, is shared among the rows, and
  // each gives up its own gap. With a room of 500, a gap of 4 and 9 rows that is 496 / 9 - 4,
  // about 51, before clamping. std::clamp needs its bounds in order, so the touch target must not
  // fall below `least`.
  const float row = layout.portrait
                        ? kit.Px(40)
                        : std::clamp((room - gap) / rowsNeeded - gap, least, kit.Px(Theme::kTouchTarget));
  // Seven cells have eight gaps around them, hence across + 1. On a narrow upright screen the
  // cells shrink until the panel fits between the two side margins.
  const float cell =
      layout.portrait ? std::min(kit.Px(56), (width - 2 * m - (across + 1) * gap) / across) : kit.Px(56);
  // The handlers capture these two pointers and not `ui`, which is a local of the caller and
  // doesn't outlast the build. Both tools must therefore already be set in `ui` when this function
  // is called.
  Select* select = ui.select;
  SelectionActions* actions = ui.selection;
  // Lamps of the two choices, each lit while its choice holds; the buttons share them.
  using Group = std::shared_ptr<std::vector<ButtonState*>>;
  // Held by shared pointers because the button handlers outlive this function; the copies captured
  // by the handlers keep the lists alive.
  const Group shapes = std::make_shared<std::vector<ButtonState*>>(),
              modes = std::make_shared<std::vector<ButtonState*>>();
  // Sets every lamp of the group, not just the pressed one, so exactly one is lit afterwards
  // whatever was lit before. It captures nothing and can be copied freely into the handlers.
  auto light = [](const std::vector<ButtonState*>& group, size_t on) {
    for (size_t i = 0; i < group.size(); ++i)
      if (i == on)
        group[i]->SetActive();
      else
        group[i]->SetPassive();
  };
  using Shape = Select::Shape;
  using Mode = SelectionActions::Mode;
  using Step = SelectionActions::Step;
  struct Row {
    const char* name;
    const char* label;
    std::function<void()> action;
    Group group = nullptr;  // a choice: lit while chosen
    bool lit = false;       // chosen at start
  };
  // The order is the reading order on the panel. In three columns the triples line up: the turns,
  // the flips, and the six moves with Away above Near. A `lit` flag sets a lamp and doesn't run
  // the action, so the flags must agree with the shape and mode that Select starts with.
  const Row rows[] = {
      {"SelectBox", "Box", [select] { select->SetShape(Shape::kBox); }, shapes, true},
      {"SelectColour", "Colour", [select] { select->SetShape(Shape::kColour); }, shapes},
      {"SelectAll", "All", [actions] { actions->SelectAll(); }},
      {"SelectNew", "New", [select] { select->mode = Mode::kReplace; }, modes, true},
      {"SelectAdd", "Add", [select] { select->mode = Mode::kAdd; }, modes},
      {"SelectSubtract", "Take", [select] { select->mode = Mode::kSubtract; }, modes},
      {"SelectionDelete", "Delete", [actions] { actions->Delete(); }},
      {"SelectionCopy", "Copy", [actions] { actions->Copy(); }},
      {"SelectionPaste", "Paste", [actions] { actions->Paste(); }},
      {"RotateX", "Turn X", [actions] { actions->Rotate(0); }},
      {"RotateY", "Turn Y", [actions] { actions->Rotate(1); }},
      {"RotateZ", "Turn Z", [actions] { actions->Rotate(2); }},
      {"FlipX", "Flip X", [actions] { actions->Flip(0); }},
      {"FlipY", "Flip Y", [actions] { actions->Flip(1); }},
      {"FlipZ", "Flip Z", [actions] { actions->Flip(2); }},
      {"SelectionPaint", "Paint", [actions] { actions->PaintAll(); }},
      {"SelectionFill", "Fill box", [actions] { actions->FillBox(); }},
      {"SelectNone", "None", [actions] { actions->ClearSelection(); }},
      {"MoveLeft", "Left", [actions] { actions->StepMove(Step::kLeft); }},
      {"MoveAway", "Away", [actions] { actions->StepMove(Step::kAway); }},
      {"MoveRight", "Right", [actions] { actions->StepMove(Step::kRight); }},
      {"MoveDown", "Down", [actions] { actions->StepMove(Step::kDown); }},
      {"MoveNear", "Near", [actions] { actions->StepMove(Step::kNear); }},
      {"MoveUp", "Up", [actions] { actions->StepMove(Step::kUp); }},
      {"SelectionPlace", "Place", [actions] { actions->Place(); }},
      {"SelectionDrop", "Drop", [actions] { actions->DropFloating(); }},
  };
  // The grid is sized from kButtons before this table exists; a row added or removed without
  // changing the constant stops the build here instead of leaving a panel of the wrong height.
  static_assert(std::size(rows) == kButtons);
  RectTransform& panel = kit.Element(kSelectionPanel);
  const Vector2 size(across * (cell + gap) + gap, rowsNeeded * (row + gap) + gap);
  if (layout.portrait)
    panel.Place({0, 0}, {m, layout.padsBottom}, size);
  else
    panel.Place({0, 1}, {left, -top}, size);
  panel.sortOrder = 10;
  kit.Face(panel, Theme::kOverlay, Theme::kRadiusPanel);
  const TextStyle style{Theme::kFontTiny, Theme::kInk, TextAnchor::MiddleCenter, true, false};
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    RectTransform& e = kit.Element(r.name, &panel);
    // Fills row by row: with 7 columns, button 9 lands in column 9 % 7 = 2 and row 9 / 7 = 1, both
    // counted from zero.
    const float x = gap + static_cast<float>(i % columns) * (cell + gap);
    const float y = gap + static_cast<float>(i / columns) * (row + gap);
    e.Place({0, 1}, {x, -y}, {cell, row});
    // Entries without a group are plain commands: the tinted button runs the action itself and no
    // lamp is needed.
    if (!r.group) {
      kit.TintButton(e, r.label, r.action, Theme::kBar, style, Theme::kRadiusSmall).multiplier =
          Theme::kPressTint;
      continue;
    }
    TextStyle lampStyle = style;
    lampStyle.color = Theme::kUnlit;
    ButtonState& state = kit.LampButton(e, r.label, 0, Theme::kBar, Theme::kRadiusSmall, lampStyle,
                                        {{0.2f, 0}, {0.8f, 0}, {0, 3}, {0, 6}});
    // Only the starting state; after that the lamp changes through the handler below.
    state.activeByDefault = r.lit;
    // The group and the action are copied out of the row, since the table is destroyed on return
    // while the handler lives on.
    const Group group = r.group;
    // Read before push_back, so it is this lamp's own place in its group, not its place in the
    // table: "New" is 0 and "Take" is 2 among the modes.
    const size_t index = group->size();
    group->push_back(&state);
    auto& button = e.gameObject().AddComponent<UIButton>();
    button.multiplier = Theme::kPressTint;
    std::function<void()> act = r.action;
    // The choice is made first and the lamps follow, so they show a choice that has already been
    // applied.
    button.PointerUp.AddListener([act, group, index, light] {
      act();
      light(*group, index);
    });
  }
  panel.gameObject().SetActive(false);
  return panel.gameObject();
}

}  // namespace

// The builder, the history and the colour are kept by address in the components and handlers, so
// they must outlive the scene's objects. The regions and the touch surface in `layout` are
// dereferenced unchecked, and toolColumns and paletteColumns must be above zero because they are
// divisors.
EditingInterface BuildEditingInterface(Scene& s, MeshBuilder& builder, Memory& memory, Color& color,
                                       const EditingLayout& layout) {
  EditingInterface ui;
  WidgetKit kit(s, layout.ui);
  RectTransform& barRegion = *layout.toolBar;
  RectTransform& pickerRegion = *layout.colorPicker;
  RectTransform& paletteRegion = *layout.palette;

  // The touch surface and its tools.
  GameObject* touchSurface = layout.touchSurface;
  ui.touchSurface = touchSurface;
  // All the tools are created before any of them is wired, since several take pointers to others,
  // as Select and SelectionActions do in both directions.
  ui.add = &touchSurface->AddComponent<Add>();
  ui.remove = &touchSurface->AddComponent<Remove>();
  ui.paint = &touchSurface->AddComponent<Paint>();
  ui.pipette = &touchSurface->AddComponent<Pipette>();
  ui.fill = &touchSurface->AddComponent<Fill>();
  ui.unfill = &touchSurface->AddComponent<Unfill>();
  ui.bucket = &touchSurface->AddComponent<Bucket>();
  ui.bucketByColor = &touchSurface->AddComponent<BucketByColor>();
  ui.select = &touchSurface->AddComponent<Select>();
  ui.face = &touchSurface->AddComponent<Extrude>();
  ui.symmetry = &touchSurface->AddComponent<Symmetry>();
  ui.selection = &touchSurface->AddComponent<SelectionActions>();
  ui.select->builder = ui.face->builder = ui.symmetry->builder = ui.selection->builder = &builder;
  ui.select->memory = ui.face->memory = ui.selection->memory = &memory;
  ui.select->actions = ui.selection;
  ui.select->placeMarker = &CellMarker(s, "Select Marker");
  // The address of the current colour, not its value: a colour chosen later reaches the
  // selection's actions, the painting tools and the preview without any of them being told.
  ui.selection->color = &color;
  ui.selection->handleTool = ui.select;
  // The parts with a null mesh start empty and hidden; the component that receives the pointer is
  // the one to give them a shape.
  ui.selection->outline = &PreviewPart(s, "Selection Outline", nullptr);
  // Recolours this outline alone, as each PreviewPart has its own material.
  ui.selection->outline->GetComponent<MeshRenderer>()->material()->color = Theme::kLit;
  ui.selection->handles = &PreviewPart(s, "Move Handles", nullptr);
  ui.selection->floating = &PreviewPart(s, "Floating Voxels", nullptr);
  // Replaces the flat material from PreviewPart with "Standard", the material the cell markers use
  // too.
  ui.selection->floating->GetComponent<MeshRenderer>()->SetMaterial(std::make_shared<Material>("Standard"));
  ui.face->preview = &PreviewPart(s, "Face Preview", nullptr);
  ui.face->pushColor = WithAlpha(Theme::kPreviewAdd, 0.4f);
  ui.face->pullColor = WithAlpha(Theme::kPreviewRemove, 0.45f);
  ui.face->regionColor = WithAlpha(Theme::kLit, 0.95f);
  for (int a = 0; a < 3; ++a) {
    // The joined name is a temporary that lives until the end of this statement, so PreviewPart
    // and what it calls may read the pointer but must not keep it.
    GameObject& plane = PreviewPart(s, (std::string("Mirror Plane ") + "XYZ"[a]).c_str(), nullptr);
    plane.GetComponent<MeshRenderer>()->material()->color = kPlaneColors[a];
    ui.symmetry->planes[a] = &plane;
  }
  // Mirroring goes to the tools that add, remove or recolour voxels here and on the next line.
  // Select, Extrude and the pipette aren't given it.
  ui.add->symmetry = ui.remove->symmetry = ui.paint->symmetry = ui.fill->symmetry = ui.unfill->symmetry =
      ui.symmetry;
  ui.bucket->symmetry = ui.bucketByColor->symmetry = ui.symmetry;
  ui.add->builder = ui.remove->builder = ui.paint->builder = ui.pipette->builder = &builder;
  ui.fill->builder = ui.unfill->builder = ui.bucket->builder = ui.bucketByColor->builder = &builder;
  // With the next line and the one for the selection tools, the history reaches every tool except
  // the pipette, which gets the builder alone.
  ui.add->memory = ui.remove->memory = ui.paint->memory = &memory;
  ui.fill->memory = ui.unfill->memory = ui.bucket->memory = ui.bucketByColor->memory = &memory;
  ui.paint->color = ui.bucket->color = ui.bucketByColor->color = &color;
  ui.fill->placeMarker = &CellMarker(s, "Fill Marker");
  ui.unfill->placeMarker = &CellMarker(s, "Unfill Marker");
  ui.preview = &touchSurface->AddComponent<ToolPreview>();
  ui.preview->ghost = &PreviewPart(s, "Preview Ghost", ToolPreview::CubeMesh(1));
  ui.preview->box = &PreviewPart(s, "Preview Box", ToolPreview::CubeMesh(1));
  ui.preview->outline = &PreviewPart(s, "Preview Outline",
                                     ToolPreview::OutlineMesh(Vector3::One(), ToolPreview::kOutlineWidth));
  // The same colour the painting tools point at, so the preview and the stroke can't disagree
  // about it.
  ui.preview->paintColor = &color;
  ui.preview->addColor = Theme::kPreviewAdd;
  ui.preview->removeColor = Theme::kPreviewRemove;
  ui.preview->pickColor = Theme::kPreviewPick;
  ui.preview->selectColor = Theme::kLit;

  // The tool bar: a cell per tool, the mirror toggles, Undo and Redo. A button selects the
  // tool of its own cell.
  struct ToolRow {
    const char* name;
    Component* tool;
  };
  // A tool's place in this table becomes its id, passed to SetTool and used to place its cell, so
  // "Add" is 0 and "Face" is 9. Reordering the rows changes both.
  const ToolRow toolRows[] = {
      {"Add", ui.add},       {"Remove", ui.remove}, {"Paint", ui.paint},   {"Pipette", ui.pipette},
      {"Fill", ui.fill},     {"Unfill", ui.unfill}, {"Bucket", ui.bucket}, {"By colour", ui.bucketByColor},
      {"Select", ui.select}, {"Face", ui.face}};
  // One row of toggles, one per mirror axis, under a caption.
  Symmetry* symmetry = ui.symmetry;
  struct ToggleRow {
    const char* name;
    const char* label;
    int axis;
  };
  const ToggleRow mirrorRow[] = {{"Mirror X", "X", 0}, {"Mirror Y", "Y", 1}, {"Mirror Z", "Z", 2}};
  Memory* history = &memory;
  struct HistoryRow {
    const char* name;
    std::function<void()> action;
    MenuButton** slot;
  };
  // `slot` names the field of `ui` that receives the finished button. Pointing into the local
  // struct is fine because the slots are written before it is returned.
  const HistoryRow historyRows[] = {{"Undo", [history] { history->Undo(); }, &ui.undoButton},
                                    {"Redo", [history] { history->Redo(); }, &ui.redoButton}};
  ui.toolSelection = &barRegion.gameObject().AddComponent<ToolSelection>();
  // The bar's cells from its top: the tools `columns` to a row; then the mirror row, its
  // caption above its toggles, and Undo and Redo in a row of their own, or, five or more to a
  // row, the mirror toggles and the history in one row.
  const int columns = layout.toolColumns;
  const float rowHeight = layout.toolRowHeight, caption = kit.Px(Theme::kMirrorCaption), gap = kit.Px(1);
  // Places a cell by its distance from the bar's top and by fractions of the bar's width. Offsets
  // are negative going down: top 0, height 50 and gap 1 span -49 to -1, so neighbouring cells are
  // two gaps apart.
  auto cell = [gap](RectTransform& rt, float top, float height, float left, float right) {
    rt.Stretch({left, 1}, {right, 1}, {gap, -top - height + gap}, {-gap, -top - gap});
  };
  const float share = 1.0f / static_cast<float>(columns);
  for (const ToolRow& row : toolRows) {
    // The count before push_back is the id of the tool about to be added, which keeps ids and list
    // positions equal.
    const int id = static_cast<int>(ui.toolSelection->tools.size());
    ui.toolSelection->tools.push_back(row.tool);
    RectTransform& rt = kit.Element(row.name, &barRegion);
    // With 3 columns, id 7 gives column 1 and row 2, so the cell covers the middle third of the
    // third row.
    const float column = static_cast<float>(id % columns);
    cell(rt, static_cast<float>(id / columns) * rowHeight, rowHeight, column * share, (column + 1) * share);
    ButtonState& state =
        kit.LampButton(rt, row.name, id, Theme::kBar, Theme::kRadiusSmall,
                       {Theme::kFontTiny, Theme::kUnlit, TextAnchor::MiddleCenter, true, false},
                       {{0, 0.2f}, {0, 0.8f}, {4, 0}, {9, 0}});
    // The lamp stands at the left edge; the label keeps clear of it.
    state.text[0]->rectTransform()->Stretch({0, 0}, {1, 1}, {kit.Px(10), 0}, {-kit.Px(2), 0});
    auto& button = rt.gameObject().AddComponent<UIButton>();
    button.multiplier = Theme::kPressTint;
    // Copied from `ui` into a local so that the handler holds the component's pointer and no
    // reference to the struct being built.
    ToolSelection* selection = ui.toolSelection;
    button.PointerUp.AddListener([selection, id] { selection->SetTool(id); });
    ui.toolButtons.push_back(&button);
    ui.toolStates.push_back(&state);
  }
  // Handed over after the loop, when the lists are complete; tools and lamps were pushed in the
  // same pass, so entry i of one belongs to entry i of the other.
  ui.toolSelection->buttons = ui.toolStates;
  ui.preview->tools = ui.toolSelection->tools;
  // The panel goes to Symmetry as well as to the caller, since it was built inactive and needs an
  // owner that can show it. The next line does the same for the selection's panel.
  ui.mirrorPanel = ui.symmetry->panel = &BuildMirrorPanel(kit, *ui.symmetry, layout);
  ui.selectionPanel = ui.selection->panel = &BuildSelectionPanel(kit, ui, layout);
  const bool oneRow = columns >= 5;
  const size_t toolRowCount =
      (std::size(toolRows) + static_cast<size_t>(columns) - 1) / static_cast<size_t>(columns);
  // Two cells left free in the tools' last row take Undo and Redo.
  const bool inToolRow = !oneRow && toolRowCount * static_cast<size_t>(columns) - std::size(toolRows) == 2;
  const float mirrorTop = static_cast<float>(toolRowCount) * rowHeight;
  // The three cases in order: level with the mirror toggles, up in the tools' last row, or below
  // the mirror row and its caption.
  const float historyTop = oneRow      ? mirrorTop
                           : inToolRow ? mirrorTop - rowHeight
                                       : mirrorTop + rowHeight + caption;
  // Sharing a row, the mirror block takes 60 % of the bar, which leaves 20 % each for Undo and
  // Redo.
  const float mirrorRight = oneRow ? 0.6f : 1.0f;
  {
    RectTransform& rt = kit.Element("Mirror", &barRegion);
    cell(rt, mirrorTop, rowHeight + caption, 0, mirrorRight);
    kit.Face(rt, Theme::kBar, Theme::kRadiusSmall);
    Text& captionText =
        kit.Label(rt, "Mirror", {Theme::kFontTiny, Theme::kUnlit, TextAnchor::UpperCenter, false, false});
    captionText.rectTransform()->Stretch({0, 1}, {1, 1}, {0, -caption}, {0, -kit.Px(2)});
    const float third = 1.0f / static_cast<float>(std::size(mirrorRow));
    for (size_t i = 0; i < std::size(mirrorRow); ++i) {
      const ToggleRow& row = mirrorRow[i];
      RectTransform& toggle = kit.Element(row.name, &rt);
      const float left = third * static_cast<float>(i);
      // The top inset is the caption's height, so the toggles start below the text.
      toggle.Stretch({left, 0}, {left + third, 1}, {kit.Px(2), kit.Px(3)}, {-kit.Px(2), -caption});
      ButtonState& lamp =
          kit.LampButton(toggle, row.label, row.axis, Theme::kRow, Theme::kRadiusSmall,
                         {Theme::kFontSmall, Theme::kUnlit, TextAnchor::MiddleCenter, true, false},
                         {{0.25f, 0}, {0.75f, 0}, {0, 2}, {0, 4}});
      // Stored by axis number, the number the button passes to Toggle, so lamp and axis stay
      // matched even if the table is reordered.
      symmetry->lamps[static_cast<size_t>(row.axis)] = &lamp;
      auto& button = toggle.gameObject().AddComponent<UIButton>();
      button.multiplier = Theme::kPressTint;
      const int axis = row.axis;
      button.PointerUp.AddListener([symmetry, axis] { symmetry->Toggle(axis); });
      ui.mirrorButtons.push_back(&button);
    }
  }
  for (size_t i = 0; i < std::size(historyRows); ++i) {
    const HistoryRow& row = historyRows[i];
    RectTransform& rt = kit.Element(row.name, &barRegion);
    MenuButton& menu =
        kit.HoldButton(rt, row.name, row.action, Theme::kBar,
                       {Theme::kFontSmall, Theme::kBright, TextAnchor::MiddleCenter, true, false});
    // The width is 0 unless the mirror block leaves space at its right; the branches for the other
    // layouts don't use it.
    const float width = (1 - mirrorRight) / static_cast<float>(std::size(historyRows)),
                h = oneRow ? rowHeight + caption : rowHeight;
    if (inToolRow) {
      // Counts back from the bar's right edge to hit the two free cells: with 3 columns Undo
      // starts at 1 - 2/3 and Redo at 1 - 1/3.
      const float share = 1.0f / static_cast<float>(columns), left = 1 - share * static_cast<float>(2 - i);
      cell(rt, historyTop, h, left, left + share);
    } else {
      // Beside the mirror toggles the two start at 0.6 and 0.8; in a row of their own each takes
      // half the bar.
      const float left =
          mirrorRight < 1 ? mirrorRight + width * static_cast<float>(i) : 0.5f * static_cast<float>(i);
      cell(rt, historyTop, h, left, mirrorRight < 1 ? left + width : left + 0.5f);
    }
    *row.slot = &menu;
  }

  // The palette: rows of slots in the middle of its region.
  const float slot = kit.Px(Theme::kSlotSize);
  const size_t perRow = static_cast<size_t>(layout.paletteColumns);
  // Rounded up, so a last row that isn't full still gets its height.
  const float slotRows = static_cast<float>((std::size(kStartPalette) + perRow - 1) / perRow);
  RectTransform& slots = kit.Element("Slots", &paletteRegion);
  slots.Place({0.5f, 0.5f}, {0, 0}, {slot * static_cast<float>(perRow), slot * slotRows});
  ui.palette = &slots.gameObject().AddComponent<Palette>();
  ui.palette->active = Theme::kLit;
  ui.palette->passive = Theme::kSlotFrame;
  ui.palette->defColor = Color::White();
  // The index j ties together the slot's frame, its button and the number given to SelectSlot, so
  // frames and buttons must be added in the same order.
  for (size_t j = 0; j < std::size(kStartPalette); ++j) {
    RectTransform& frame = kit.Element("Slot", &slots);
    const float column = static_cast<float>(j % perRow), row = static_cast<float>(j / perRow);
    // The half steps address the slot's centre, matching the centred pivot set below. With 8 to a
    // row, slot 9 sits 1.5 slots right and 1.5 down from the top left corner.
    frame.Place({0, 1}, {slot * (column + 0.5f), -slot * (row + 0.5f)}, {slot - kit.Px(6), slot - kit.Px(6)});
    frame.pivot = {0.5f, 0.5f};
    ui.palette->slots.push_back(&kit.Face(frame, Theme::kSlotFrame, Theme::kRadius));
    RectTransform& swatch = kit.Element("Swatch", &frame);
    // The swatch is 10 units smaller than its frame, which leaves a rim of 5 on each side where
    // the frame's colour shows.
    swatch.Place({0.5f, 0.5f}, {0, 0}, {slot - kit.Px(16), slot - kit.Px(16)});
    // The button is on the frame, so the swatch above it must let pointer hits through.
    kit.Face(swatch, kStartPalette[j], 5).raycastTarget = false;
    auto& button = frame.gameObject().AddComponent<Button>();
    Palette* palette = ui.palette;
    const int index = static_cast<int>(j);
    button.onClick.AddListener([palette, index] { palette->SelectSlot(index); });
    ui.slotButtons.push_back(&button);
  }

  // The current-colour swatch at the region's top right; below it the picker panel, hidden
  // until the swatch wakes and shows it, so that the picker wakes at start.
  RectTransform& panel = kit.Element("Picker Panel", &pickerRegion);
  // Anchored to the region's bottom edge with a fixed height, leaving the space above it to the
  // current-colour swatch.
  panel.Stretch({0, 0}, {1, 0}, {0, 0}, {0, layout.pickerPanelHeight});
  kit.Face(panel, Theme::kBar, Theme::kRadius);
  panel.gameObject().SetActive(false);
  ui.pickerPanel = &panel.gameObject();
  // The hue slider over a bar of every hue, spanning exactly the knob's travel (the painter
  // keeps the knob's radius, 0.42 of the slider's height, off each end).
  const float hueHeight = kit.Px(Theme::kTouchTarget), knob = 0.42f * hueHeight;
  RectTransform& hueBar = kit.Element("Hue Bar", &panel);
  // The bar is the middle 44 % of the slider's height, from 0.28 to 0.72. At a height of 50 it is
  // 22 high, and its ends lie 21 inside the slider's, the knob's radius.
  hueBar.Stretch({0, 1}, {1, 1}, {kit.Px(14) + knob, -kit.Px(14) - hueHeight * 0.72f},
                 {-kit.Px(14) - knob, -kit.Px(14) - hueHeight * 0.28f});
  Image& hueImage = kit.Face(hueBar, Color::White());
  hueImage.material = std::make_shared<Material>("HueBar");
  hueImage.raycastTarget = false;
  RectTransform& hue = kit.Element("Hue", &panel);
  hue.Stretch({0, 1}, {1, 1}, {kit.Px(14), -kit.Px(14) - hueHeight}, {-kit.Px(14), -kit.Px(14)});
  ui.hueSlider = &hue.gameObject().AddComponent<Slider>();
  // The slider draws no track or fill of its own, otherwise it would hide the bar of hues beneath
  // it.
  ui.hueSlider->trackColor = ui.hueSlider->fillColor = Color::Clear();
  // Set without notifying, as the picker that reacts to the slider doesn't exist yet.
  ui.hueSlider->SetValueWithoutNotify(0.6f);
  RectTransform& square = kit.Element("Saturation Value", &panel);
  // Takes what the slider leaves: the top inset is the 14 above the slider, its height, and
  // another 14 between the two.
  square.Stretch({0, 0}, {1, 1}, {kit.Px(14), kit.Px(14)}, {-kit.Px(14), -kit.Px(28) - hueHeight});
  auto& squareImage = square.gameObject().AddComponent<Image>();
  // The image and the picker share this one material, so what the picker changes on it shows in
  // the square.
  auto spectrum = std::make_shared<Material>("HueSquare");
  squareImage.material = spectrum;
  ui.pickerSquare = &square;
  ui.pickerMarker = &kit.Element("Marker", &square);
  ui.pickerMarker->Place({0.5f, 0.5f}, {0, 0}, {kit.Px(16), kit.Px(16)});
  // Two rings, light outside and dark inside, readable on any colour; the middle shows the
  // picked colour itself.
  auto& markerImage = ui.pickerMarker->gameObject().AddComponent<Image>();
  markerImage.sprite = "ring";
  // The marker lies on the square that carries the picker; as a raycast target it would catch a
  // drag that starts on it.
  markerImage.raycastTarget = false;
  RectTransform& ring = kit.Element("Ring", ui.pickerMarker);
  ring.Place({0.5f, 0.5f}, {0, 0}, {kit.Px(11), kit.Px(11)});
  Image& ringImage = kit.Face(ring, Color::Black());
  ringImage.sprite = "ring";
  ringImage.raycastTarget = false;
  ui.picker = &square.gameObject().AddComponent<ColorPicker>();
  ui.picker->color = &color;
  ui.picker->marker = ui.pickerMarker;
  ui.picker->spectrum = spectrum;
  ui.picker->slider = ui.hueSlider;
  ColorPicker* picker = ui.picker;
  // The slider's value is ignored because the picker holds the slider itself. Connecting comes
  // after the picker's fields are set, so a Refresh finds them filled.
  ui.hueSlider->onValueChanged.AddListener([picker](float) { picker->Refresh(); });

  const float swatchSide = kit.Px(Theme::kSwatchSize);
  // A child of the region and not of the panel, so the button that opens the panel stays visible
  // while the panel is hidden.
  RectTransform& current = kit.Element("Current Color", &pickerRegion);
  current.Place({1, 1}, {0, 0}, {swatchSide, swatchSide});
  kit.Face(current, Color::White(), Theme::kSwatchSize / 2);
  ui.colorDisplay = &current.gameObject().AddComponent<ColorDisplay>();
  ui.colorDisplay->picker = &panel.gameObject();
  ui.colorDisplay->color = &color;
  ui.colorButton = &current.gameObject().AddComponent<Button>();
  ColorDisplay* display = ui.colorDisplay;
  ui.colorButton->onClick.AddListener([display] { display->TogglePicker(); });

  return ui;
}

}  // namespace vw
