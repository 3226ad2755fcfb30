#include "scenes/EditingScene.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>

#include "camera/Move.h"
#include "camera/OrbitCamera.h"
#include "camera/Rotate.h"
#include "camera/RotateButton.h"
#include "camera/ZoomIn.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/Light.h"
#include "engine/Messages.h"
#include "engine/RectTransform.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "export/PrintPreview.h"
#include "projects/FileExplorer.h"
#include "projects/ProjectCommands.h"
#include "projects/ProjectDocument.h"
#include "projects/Recovery.h"
#include "projects/VoxCommands.h"
#include "scenes/BuildSettings.h"
#include "scenes/EditingInterface.h"
#include "scenes/EditingLayout.h"
#include "scenes/EditorSession.h"
#include "scenes/FileWindows.h"
#include "scenes/ModelFraming.h"
#include "scenes/ModelKeeper.h"
#include "scenes/ShellInScene.h"
#include "scenes/Theme.h"
#include "scenes/WidgetKit.h"
#include "shell/ChoicePrompt.h"
#include "shell/FPSCounter.h"
#include "shell/Folding.h"
#include "shell/GivesWay.h"
#include "shell/MenuButton.h"
#include "shell/MessageStrip.h"
#include "shell/Shortcuts.h"
#include "shell/Tooltip.h"
#include "shell/Tutorial.h"
#include "shell/TutorialOnce.h"
#include "shell/UIButton.h"
#include "shell/UIPrompt.h"
#include "shell/WindowSelection.h"
#include "tools/Bucket.h"
#include "tools/BucketByColor.h"
#include "tools/Paint.h"
#include "tools/Pipette.h"
#include "tools/SelectionActions.h"
#include "tools/ToolSelection.h"
#include "undo/Memory.h"
#include "world/MeshBuilder.h"

namespace vw {

namespace {

Camera& BuildCamera(Scene& scene, const EditorSession& session) {
  GameObject& o = scene.CreateGameObject("Main Camera");
  o.tag = "MainCamera";
  Camera& camera = o.AddComponent<Camera>();
  camera.fieldOfView = 50;
  camera.backgroundColor = Theme::kBackground;
  // The print preview's turntable stands among the chunks; only its own camera shows it.
  camera.cullingMask = ~(1 << PrintPreview::kPreviewLayer);
  o.transform().localPosition = ModelFraming::kStartPosition;
  o.transform().LookAt(ModelFraming::kStartTarget);
  // Back from another scene: where it was, before the camera controls read it at start.
  if (session.kept) {
    o.transform().localPosition = session.kept->cameraPosition;
    o.transform().localRotation = session.kept->cameraRotation;
  }
  // Wheel, right and middle buttons and two-finger gestures, fed by the front-end.
  o.AddComponent<OrbitCamera>();
  return camera;
}

void BuildLight(Scene& scene) {
  GameObject& o = scene.CreateGameObject("Directional Light");
  Light& light = o.AddComponent<Light>();
  light.color = Theme::kSunlight;
  light.intensity = 0.68f;
  light.ambient = Color(0.50f, 0.52f, 0.58f, 1);
  // From above, behind the camera's left shoulder: tops brightest, fronts lit, left sides in
  // the ambient light only.
  o.transform().SetEulerAngles(Vector3(55, 20, 0));
}

void BuildFloor(Scene& scene) {
  GameObject& o = scene.CreateGameObject("Floor");
  o.AddComponent<MeshFilter>().mesh = EditingScene::FloorMesh();
  auto grid = std::make_shared<Material>("Grid");
  grid->name = "Floor Grid";
  grid->color = Color(0.30f, 0.32f, 0.37f, 1);
  grid->SetFloat("_LineBrightness", 1.45f);
  o.AddComponent<MeshRenderer>().SetMaterial(grid);
  BoxCollider& box = o.AddComponent<BoxCollider>();
  float n = static_cast<float>(EditingScene::kFloorCells);
  box.size = Vector3(n, 1, n);
  box.center = Vector3(0, EditingScene::kFloorTop - 0.5f, 0);
}

struct Model {
  MeshBuilder& builder;
  Memory& memory;
};

Model BuildModel(Scene& scene) {
  GameObject& o = scene.CreateGameObject("MeshBuilder");
  Memory& memory = o.AddComponent<Memory>();
  MeshBuilder& builder = o.AddComponent<MeshBuilder>();
  builder.voxelMaterial = std::make_shared<Material>("Voxel");
  builder.voxelMaterial->name = "Voxel";
  // Before the world wakes: the history opens its start-up step when it does.
  memory.Follow(builder);
  return {builder, memory};
}

// A round thumb pad with its name in the middle, driving `orbit`.
template <class Control>
Control& Pad(WidgetKit& kit, const char* name, const char* label, Vector2 anchor, Vector2 offset, float size,
             OrbitCamera* orbit) {
  RectTransform& e = kit.Element(name);
  e.Place(anchor, offset, {size, size});
  e.sortOrder = 5;
  kit.Face(e, Theme::kPad).sprite = "circle";
  RectTransform& ring = kit.Element("Ring", &e);
  ring.Fill(size * 0.3f);
  Image& inner = kit.Face(ring, WithAlpha(Theme::kInk, 0.16f));
  inner.sprite = "circle";
  inner.raycastTarget = false;
  kit.Label(e, label, {Theme::kFontBody, WithAlpha(Theme::kInk, 0.9f)});
  Control& control = e.gameObject().AddComponent<Control>();
  control.orbit = orbit;
  return control;
}

// Each press steps `orbit` toward its pivot (away, for a negative step).
ZoomIn& ZoomButton(WidgetKit& kit, const char* name, const char* label, Vector2 offset, float size,
                   float step, OrbitCamera* orbit) {
  RectTransform& e = kit.Element(name);
  e.Place({1, 0}, offset, {size, size});
  e.sortOrder = 5;
  kit.Face(e, Theme::kOverlayButton, 14);
  kit.Label(e, label, {Theme::kFontSymbol, Theme::kInk, TextAnchor::MiddleCenter, true});
  ZoomIn& zoom = e.gameObject().AddComponent<ZoomIn>();
  zoom.zoomStep = step;
  zoom.orbit = orbit;
  return zoom;
}

// A square overlay button at `offset` from `anchor`; `action` runs on release.
RectTransform& ViewButton(WidgetKit& kit, const char* name, const char* label, Vector2 anchor, Vector2 offset,
                          float size, int fontSize, std::function<void()> action) {
  RectTransform& e = kit.Element(name);
  e.Place(anchor, offset, {size, size});
  e.sortOrder = 5;
  kit.HoldButton(e, label, std::move(action), Theme::kOverlayButton,
                 {fontSize, Theme::kInk, TextAnchor::MiddleCenter, true}, 14);
  return e;
}

// Thumb controls in the two lower corners, above the palette strip, so that the model in the
// middle of the view stays uncovered: the Move pad on the left, the Rotate pad on the right
// with the zoom buttons beside it; above the Move pad's left edge, Frame and over it a quarter
// turn around the model, kept from the model's side of the view. Upright, the pads stand above
// the tool bar with Frame and the quarter turn beside the Move pad, the zoom buttons beside the
// Turn pad.
void BuildCameraControls(WidgetKit& kit, const EditingLayout& layout, OrbitCamera& orbit,
                         ModelFraming& framing) {
  const float m = kit.Px(Theme::kMargin), bar = layout.toolBarWidth;
  const float pad = layout.padSize, button = layout.viewButton, step = button + m;
  const float bottom = layout.padsBottom, moveX = layout.portrait ? m : 2 * m + bar;
  Pad<Move>(kit, EditingScene::kMovePad, "Move", {0, 0}, {moveX, bottom}, pad, &orbit);
  Pad<Rotate>(kit, EditingScene::kRotatePad, "Turn", {1, 0}, {-m, bottom}, pad, &orbit);
  const float column = -2 * m - pad;
  OrbitCamera* o = &orbit;
  ModelFraming* f = &framing;
  ZoomButton(kit, EditingScene::kZoomOutButton, "-", {column, bottom}, button, -EditingScene::kZoomStep, o);
  const Vector2 in = layout.zoomSideBySide && !layout.portrait ? Vector2(column - step, bottom)
                                                               : Vector2(column, bottom + step);
  ZoomButton(kit, EditingScene::kZoomInButton, "+", in, button, EditingScene::kZoomStep, o);
  const Vector2 above = layout.portrait         ? Vector2(2 * m + pad, bottom)
                        : layout.shortLandscape ? Vector2(2 * m + bar + pad + m, bottom)
                                                : Vector2(2 * m + bar, bottom + pad + m);
  // Short screens: the quarter turn beside Frame rather than above it.
  const Vector2 turnAt = layout.shortLandscape ? above + Vector2(step, 0) : above + Vector2(0, step);
  // Upright buttons are narrower: their words take a smaller font.
  const int font = layout.portrait ? Theme::kFontSmall : Theme::kFontBody;
  ViewButton(kit, EditingScene::kFrameButton, "Frame", {0, 0}, above, button, font, [f] { f->Frame(); });
  RectTransform& turn =
      ViewButton(kit, EditingScene::kQuarterTurnButton, "90\u00b0", {0, 0}, turnAt, button, font, {});
  // The notch turns with the view, a quarter per press.
  RectTransform& notch = kit.Element("Notch", &turn);
  notch.Place({0.5f, 1}, {0, -kit.Px(10)}, {kit.Px(18), kit.Px(4)});
  kit.Face(notch, Theme::kInk).raycastTarget = false;
  RotateButton& turner = notch.gameObject().AddComponent<RotateButton>();
  turner._event.AddListener([o] { o->Turn(EditingScene::kQuarterTurn); });
  RotateButton* t = &turner;
  turn.gameObject().GetComponent<MenuButton>()->_event.AddListener([t] { t->Up(); });
}

// A small panel in the bottom right corner with the view's switches side by side (upright,
// one above the other beside the palette): the model's own colours instead of the default
// look, and lines along the voxels' edges.
void BuildViewOptions(WidgetKit& kit, const EditingLayout& layout, MeshBuilder& builder) {
  RectTransform& panel = kit.Element(EditingScene::kViewOptions);
  const float m = kit.Px(Theme::kMargin), slot = kit.Px(Theme::kSlotSize);
  const float width = static_cast<float>(kit.scene().engine().services().screenWidth);
  if (layout.portrait)
    panel.Place({1, 0}, {-m, m},
                {width - 3 * m - static_cast<float>(layout.paletteColumns) * slot, 2 * slot});
  else
    panel.Place({1, 0}, {-m, m}, {kit.Px(Theme::kPickerWidth), kit.Px(Theme::kStripHeight)});
  panel.sortOrder = 10;
  kit.Face(panel, Theme::kOverlay, Theme::kRadiusPanel);

  MeshBuilder* model = &builder;
  struct Row {
    const char* name;
    const char* label;
    std::function<void(bool)> action;
  };
  const Row rows[] = {
      {EditingScene::kColoursToggle, "Colours",
       [model](bool on) {
         if (on)
           model->CustomShading();
         else
           model->DefaultShading();
       }},
      {EditingScene::kEdgesToggle, "Edges",
       [model](bool on) {
         if (model->voxelMaterial) model->voxelMaterial->SetFloat(EditingScene::kEdgeLines, on ? 1.0f : 0.0f);
       }},
  };
  const float share = 1.0f / static_cast<float>(std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    RectTransform& row = kit.Element(rows[i].name, &panel);
    const float left = share * static_cast<float>(i);
    if (layout.portrait)
      row.Stretch({0, 1 - left - share}, {1, 1 - left}, {kit.Px(10), kit.Px(4)}, {-kit.Px(4), -kit.Px(4)});
    else
      row.Stretch({left, 0}, {left + share, 1}, {kit.Px(10), kit.Px(10)}, {-kit.Px(4), -kit.Px(10)});
    Toggle& toggle = row.gameObject().AddComponent<Toggle>();
    Text& label = kit.Label(
        row, rows[i].label,
        {layout.portrait ? Theme::kFontSmall : Theme::kFontLarge, Theme::kInk, TextAnchor::MiddleLeft});
    label.rectTransform()->Stretch({0, 0}, {1, 1}, {kit.Px(52), 0}, {0, 0});
    toggle.onValueChanged.AddListener(rows[i].action);
  }
}

// The way into the unit editor: top right, beside the colour swatch and above the picker's
// panel, clear of the window bar's tabs. The model stays in the session meanwhile.
void BuildUnitEditorButton(WidgetKit& kit, const EditingLayout& layout, ModelKeeper& keeper) {
  RectTransform& e = kit.Element(EditingScene::kUnitEditorButton);
  // In the picker column's top strip, left of the picker's fold handle and the swatch.
  // The picker column sits a margin in from the screen's edge. On short screens below them,
  // at the right edge, leaving the strip to the window bar.
  const float left =
      Theme::kMargin + Theme::kSwatchSize + Theme::kHandleGap + Theme::kHandleWidth + Theme::kHandleGap;
  if (layout.shortLandscape)
    e.Place({1, 1}, {-kit.Px(Theme::kMargin), -kit.Px(2 * Theme::kMargin + Theme::kTouchTarget)},
            {kit.Px(116), kit.Px(Theme::kTouchTarget)});
  else
    e.Place({1, 1}, {-kit.Px(left), -kit.Px(Theme::kMargin)}, {kit.Px(116), kit.Px(Theme::kTouchTarget)});
  e.sortOrder = 10;
  Engine* engine = &kit.scene().engine();
  ModelKeeper* k = &keeper;
  kit.PushButton(e, "Unit editor", Theme::kOverlay, {}, Theme::kRadiusPanel).onClick.AddListener([engine, k] {
    k->Keep();
    engine->LoadSceneAsync(BuildSettings::kUnitEditorScene);
  });
}

// Upright, the row below the window bar holds from the left the tool bar's fold tab, the unit
// editor button, the picker's fold handle and the swatch. The picker opens as a sheet over the
// tool bar and the thumb controls and hides them meanwhile; it starts folded, so that the tools
// show first.
void ArrangeUpright(WidgetKit& kit, const EditingLayout& layout, const EditingInterface& tools,
                    const ShellInScene::Parts& shell) {
  Scene& scene = kit.scene();
  const float m = kit.Px(Theme::kMargin), gap = kit.Px(Theme::kHandleGap), row = kit.Px(Theme::kTouchTarget);
  const float hide = kit.Px(76), unit = kit.Px(104);
  const float width = static_cast<float>(scene.engine().services().screenWidth);
  if (GameObject* swatch = scene.Find("Current Color"))
    swatch->GetComponent<RectTransform>()->Place({1, 1}, {0, 0}, {row, row});
  const auto place = [](Folding* folding, Vector2 anchor, Vector2 offset, Vector2 size) {
    if (folding)
      for (GameObject* o : {folding->foldButton, folding->unfoldButton})
        if (o) o->GetComponent<RectTransform>()->Place(anchor, offset, size);
  };
  place(shell.colorPicker, {1, 1}, {-(row + gap), 0}, {hide, row});
  if (GameObject* o = scene.Find(EditingScene::kUnitEditorButton))
    o->GetComponent<RectTransform>()->Place({1, 1}, {-(m + row + hide + 2 * gap), -layout.headerTop},
                                            {unit, row});
  const float tab = std::min(width - 2 * m - row - hide - unit - 3 * gap, kit.Px(Theme::kToolBarWidth));
  place(shell.toolBar, {0, 1}, {m, -layout.headerTop}, {tab, row});
  if (shell.frameRate)
    shell.frameRate->transform().parent()->gameObject().GetComponent<RectTransform>()->Place(
        {0, 1}, {m, -(layout.headerTop + row + m)}, {kit.Px(96), kit.Px(28)});
  if (shell.colorPicker) shell.colorPicker->startFolded = true;
  // The picker's sheet covers the tool bar and the thumb controls; the selection and mirror
  // panels cover the thumb controls and give way to the sheet, the mirror panel also to the
  // selection panel.
  GameObject *sheet = tools.pickerPanel, *selection = tools.selectionPanel, *mirror = tools.mirrorPanel;
  GameObject& room = scene.CreateGameObject("Upright Room");
  const auto giveWay = [&room](GameObject* target, std::vector<GameObject*> others) {
    if (!target) return;
    GivesWay& way = room.AddComponent<GivesWay>();
    way.target = target;
    way.others = std::move(others);
  };
  if (shell.toolBar) giveWay(&shell.toolBar->gameObject(), {sheet});
  for (const char* name :
       {EditingScene::kMovePad, EditingScene::kRotatePad, EditingScene::kZoomInButton,
        EditingScene::kZoomOutButton, EditingScene::kFrameButton, EditingScene::kQuarterTurnButton})
    giveWay(scene.Find(name), {sheet, selection, mirror});
  giveWay(selection, {sheet});
  giveWay(mirror, {sheet, selection});
}

// On landscape screens the Select tool's panel may reach down over Frame, the quarter turn and
// the Move pad, and across the mirror panel's row; on short ones the picker, folded at start,
// opens over the Turn pad, the zoom buttons and the panels. What a panel covers gives way
// while it shows.
void ArrangeLandscape(Scene& scene, const EditingLayout& layout, const EditingInterface& tools,
                      const ShellInScene::Parts& shell) {
  if (layout.shortLandscape && shell.colorPicker) shell.colorPicker->startFolded = true;
  const auto rectOf = [](GameObject* o) { return o->GetComponent<RectTransform>()->rect(); };
  GameObject& room = scene.CreateGameObject("Landscape Room");
  for (GameObject* target :
       {scene.Find(EditingScene::kFrameButton), scene.Find(EditingScene::kQuarterTurnButton),
        scene.Find(EditingScene::kMovePad), scene.Find(EditingScene::kRotatePad),
        scene.Find(EditingScene::kZoomInButton), scene.Find(EditingScene::kZoomOutButton), tools.mirrorPanel,
        tools.selectionPanel, scene.Find(EditingScene::kPalette), scene.Find(EditingScene::kUnitEditorButton),
        scene.Find(EditingScene::kViewOptions)}) {
    if (!target) continue;
    std::vector<GameObject*> others;
    for (GameObject* panel : {tools.selectionPanel, tools.pickerPanel, tools.mirrorPanel})
      if (panel && panel != target && rectOf(target).Overlaps(rectOf(panel))) others.push_back(panel);
    if (others.empty()) continue;
    GivesWay& way = room.AddComponent<GivesWay>();
    way.target = target;
    way.others = std::move(others);
  }
}

// The message strip above the palette, between the Move pad and the zoom buttons, over the
// 3D view; an open window pushes it to its right.
void BuildMessages(WidgetKit& kit, const EditingLayout& layout, const EditingInterface& tools,
                   const FileWindows& windows) {
  const float m = kit.Px(Theme::kMargin), bar = layout.toolBarWidth;
  const float pad = layout.padSize, zoom = layout.viewButton;
  const float button = layout.zoomSideBySide ? 2 * zoom + m : zoom;
  const float bottom = layout.messagesBottom;
  const float height = Theme::kMessageRows * kit.Px(Theme::kMessageRowHeight + 2 * Theme::kGap);
  // Short screens have no band free between the thumb controls: the strip lies over the
  // palette, which gives way while a message shows, and over an open window.
  const float picker = kit.Px(Theme::kPickerWidth);
  MessageStrip& messages =
      layout.portrait ? kit.MessageBar(nullptr, {0, 0}, {1, 0}, {m, bottom}, {-m, bottom + height})
      : layout.shortLandscape
          ? kit.MessageBar(nullptr, {0, 0}, {1, 0}, {2 * m + bar, m}, {-(2 * m + picker), m + height})
          : kit.MessageBar(nullptr, {0, 0}, {1, 0}, {2 * m + bar + pad + m, bottom},
                           {-(2 * m + pad + button + m), bottom + height});
  messages.gameObject().GetComponent<RectTransform>()->sortOrder = 60;  // over the windows, under the dialogs
  if (layout.shortLandscape) {
    GameObject* palette = kit.scene().Find(EditingScene::kPalette);
    if (palette && !messages.rows.empty()) {
      GivesWay& way = kit.scene().CreateGameObject("Palette Gives Way").AddComponent<GivesWay>();
      way.target = palette;
      way.others = {messages.rows[0].row};
    }
    return;
  }
  // Upright windows take the full width: the strip stays over them, and above the panels over
  // the thumb controls.
  if (layout.portrait) {
    for (GameObject* panel : {tools.selectionPanel, tools.mirrorPanel})
      if (panel) messages.keepAbove.push_back(panel->GetComponent<RectTransform>());
    return;
  }
  for (GameObject* w : windows.windows)
    if (w) messages.keepRightOf.push_back(w->GetComponent<RectTransform>());
}

// Choosing a tool that works with the model's colours (Paint, Pipette, Bucket, By colour)
// while they are hidden offers "Show colours" in the message strip, once until it is
// answered, dismissed or the colours are shown.
void BuildColourHint(WidgetKit& kit, const EditingInterface& tools) {
  GameObject* switchObject = kit.scene().Find(EditingScene::kColoursToggle);
  Toggle* colours = switchObject ? switchObject->GetComponent<Toggle>() : nullptr;
  if (!colours || !tools.toolSelection) return;
  const std::vector<Component*> colourTools = {tools.paint, tools.pipette, tools.bucket, tools.bucketByColor};
  Messages* messages = &kit.scene().engine().services().messages;
  auto posted = std::make_shared<uint64_t>(0);
  const ToolSelection* selection = tools.toolSelection;
  tools.toolSelection->onSelect.AddListener([=](int id) {
    if (id < 0 || static_cast<size_t>(id) >= selection->tools.size() || colours->isOn()) return;
    const Component* tool = selection->tools[static_cast<size_t>(id)];
    if (std::find(colourTools.begin(), colourTools.end(), tool) == colourTools.end()) return;
    if (*posted && messages->Find(*posted)) return;
    *posted = messages->Post(MessageKind::Note, EditingScene::kColoursHidden, "Show colours",
                             [colours] { colours->SetIsOn(true); });
  });
  colours->onValueChanged.AddListener([messages, posted](bool on) {
    if (on && *posted) messages->Dismiss(*posted);
  });
}

// The keyboard: 1 to 8 choose the tool bar's first tools in its order; Ctrl+O, Ctrl+N and
// Ctrl+E run the File window's Open, New and Export STL; F frames the model along the view,
// Home from the start's view; Escape closes the open window. (Save and Save as belong to the
// project document.) Nothing runs while a dialog or the file picker is open: those take
// Escape themselves. Hovering a tool, Frame, Undo or Redo shows its name and key.
void BuildShortcuts(WidgetKit& kit, const EditingInterface& tools, const FileWindows& windows,
                    ModelFraming& framing, const ChoicePrompt& question) {
  GameObject& o = kit.scene().CreateGameObject("Shortcuts");
  Shortcuts& keys = o.AddComponent<Shortcuts>();
  const ChoicePrompt* q = &question;
  const FileExplorer* explorer = windows.explorer;
  const UIPrompt* prompt = windows.prompt;
  keys.blocked = [q, explorer, prompt] {
    return q->open() || (explorer && explorer->pending()) || (prompt && prompt->gameObject().activeSelf());
  };
  // Escape closes a window or dialog before it clears the selection.
  if (tools.selection) {
    WindowSelection* bar = windows.bar;
    tools.selection->escapeTaken = [blocked = keys.blocked, bar] {
      return blocked() || (bar && bar->current() != FileWindows::kModel);
    };
  }
  // What a tooltip names, by the element it hovers.
  std::vector<std::pair<GameObject*, Shortcuts::Row>> hints;
  ToolSelection* selection = tools.toolSelection;
  for (size_t i = 0; i < tools.toolButtons.size() && i < 8; ++i) {
    const int id = static_cast<int>(i);
    const Shortcuts::Row row{static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + id), false, false,
                             [selection, id] { selection->SetTool(id); }};
    keys.rows.push_back(row);
    hints.emplace_back(&tools.toolButtons[i]->gameObject(), row);
  }
  auto fileButton = [&windows](const char* name) -> std::function<void()> {
    for (Button* b : windows.fileButtons)
      if (b->gameObject().name == name) return [b] { b->onClick.Invoke(); };
    return {};
  };
  ModelFraming* f = &framing;
  const Shortcuts::Row frame{KeyCode::F, false, false, [f] { f->Frame(); }};
  keys.rows.insert(keys.rows.end(), {{KeyCode::O, true, false, fileButton("Open")},
                                     {KeyCode::N, true, false, fileButton("New")},
                                     {KeyCode::E, true, false, fileButton("Export STL")},
                                     frame,
                                     {KeyCode::Home, false, false, [f] { f->Home(); }},
                                     {KeyCode::Escape, false, false, windows.closeWindow}});
  if (GameObject* button = kit.scene().Find(EditingScene::kFrameButton)) hints.emplace_back(button, frame);
  hints.emplace_back(&tools.undoButton->gameObject(), Shortcuts::Row{KeyCode::Z, true, false, {}});
  hints.emplace_back(&tools.redoButton->gameObject(), Shortcuts::Row{KeyCode::Y, true, false, {}});

  RectTransform& tip = kit.Element(EditingScene::kTooltip);
  tip.sortOrder = 90;  // over the windows and the message strip, under the dialogs
  kit.Face(tip, Theme::kOverlay, Theme::kRadiusSmall).raycastTarget = false;
  Text& label = kit.Label(tip, "", {Theme::kFontDetail, Theme::kInk, TextAnchor::MiddleCenter});
  label.raycastTarget = false;
  for (auto& [element, row] : hints) {
    Tooltip& hint = element->AddComponent<Tooltip>();
    const std::string name = element->name == EditingScene::kFrameButton ? "Frame" : element->name;
    hint.text = name + "  (" + Shortcuts::Describe(row) + ")";
    hint.tip = &tip;
    hint.label = &label;
    hint.gap = kit.Px(hint.gap);
    hint.charWidth = kit.Px(hint.charWidth);
    hint.padding = kit.Px(hint.padding);
    hint.height = kit.Px(hint.height);
  }
  tip.gameObject().SetActive(false);
}

}  // namespace

std::shared_ptr<Mesh> EditingScene::FloorMesh() {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Floor";
  float h = static_cast<float>(kFloorCells) * 0.5f;
  mesh->vertices = {{-h, kFloorTop, -h}, {-h, kFloorTop, h}, {h, kFloorTop, -h}, {h, kFloorTop, h}};
  mesh->normals.assign(4, Vector3::Up());
  for (const Vector3& v : mesh->vertices) mesh->uv.emplace_back(v.x, v.z);
  mesh->SetTriangles({0, 1, 3, 0, 3, 2});
  mesh->RecalculateBounds();
  return mesh;
}

void EditingScene::Build(Scene& scene, EditorSession& session) {
  const Services& services = scene.engine().services();
  const float ui = session.settings.InterfaceScale(services);
  WidgetKit kit(scene, ui);
  Camera& camera = BuildCamera(scene, session);
  BuildLight(scene);
  BuildFloor(scene);
  auto [builder, memory] = BuildModel(scene);
  EventSystem::Get(scene);
  const EditingLayout layout = EditingLayout::Build(scene, ui);
  EditingInterface tools = BuildEditingInterface(scene, builder, memory, session.color, layout);
  OrbitCamera& orbit = *camera.gameObject().GetComponent<OrbitCamera>();
  if (layout.viewHigh > layout.viewLow) {
    // Upright the thumb controls take the lower half: the view's middle and the framed model
    // go to the band above them.
    const float height = static_cast<float>(scene.engine().services().screenHeight);
    camera.lensShift = {0, (layout.viewLow + layout.viewHigh) / height - 1};
    orbit.frameFill.y *= (layout.viewHigh - layout.viewLow) / height;
  }
  ModelFraming& framing = camera.gameObject().AddComponent<ModelFraming>();
  framing.orbit = &orbit;
  framing.builder = &builder;
  framing.memory = &memory;
  BuildCameraControls(kit, layout, orbit, framing);
  BuildViewOptions(kit, layout, builder);
  const ShellInScene::Parts shell = ShellInScene::Build(scene, tools, builder, ui);
  kit.ScreenCapture();  // P writes the window's image
  const FileWindows windows = BuildFileWindows(scene, builder, session.settings, layout);
  // The tutorial again, over the model: the settings window closes for it.
  Tutorial* tutorial = shell.tutorial->tutorial;
  std::function<void()> close = windows.closeWindow;
  windows.showTutorial->onClick.AddListener([tutorial, close] {
    if (close) close();
    tutorial->Force();
  });

  // The project as a document, its recovery file, and the model kept across scenes.
  GameObject& project = scene.CreateGameObject("Project");
  ProjectDocument& document = project.AddComponent<ProjectDocument>();
  Recovery& recovery = project.AddComponent<Recovery>();
  ChoicePrompt& question = kit.ChoiceDialog(layout.dialogs);
  document.history = recovery.history = &memory;
  document.commands = recovery.commands = windows.commands;
  document.explorer = windows.explorer;
  document.prompt = recovery.prompt = &question;
  document.recovery = &recovery;
  document.path = &session.projectPath;
  recovery.document = &document;
  recovery.interval = &session.settings.autosave;
  recovery.offer = !session.recoveryOffered && !session.kept;
  session.recoveryOffered = true;
  windows.commands->document = windows.vox->document = &document;
  ModelKeeper& keeper = project.AddComponent<ModelKeeper>();
  keeper.session = &session;
  keeper.history = &memory;
  keeper.commands = windows.commands;
  keeper.camera = &camera;
  keeper.orbit = &orbit;
  keeper.recovery = &recovery;
  BuildUnitEditorButton(kit, layout, keeper);
  if (layout.portrait)
    ArrangeUpright(kit, layout, tools, shell);
  else
    ArrangeLandscape(scene, layout, tools, shell);
  BuildMessages(kit, layout, tools, windows);
  BuildShortcuts(kit, tools, windows, framing, question);
  BuildColourHint(kit, tools);
}

}  // namespace vw
