/*
 * Builds the unit editor's scene in code and wires it together. BuildWorld makes the camera, light
 * and model, BuildToolkit the tools that edit this model, and the other helpers the touch
 * surfaces, tool bar, inspector panels, text question and command strip. The parts hold plain
 * pointers to one another, so Build creates a part before it hands its address to the next. After
 * that the listeners attached here carry the control: a button calls a component, which changes
 * the model or another component.
 */
#include "uniteditor/UnitEditorContent.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "camera/OrbitCamera.h"
#include "camera/UpDown.h"
#include "camera/look.h"
#include "camera/pan.h"
#include "colour/ChildColorer.h"
#include "colour/ColorPreviewUpdater.h"
#include "colour/ColorUnit.h"
#include "colour/FinalColor.h"
#include "colour/ShadePipette.h"
#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Dropdown.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Light.h"
#include "engine/RectTransform.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "shell/CheckMark.h"
#include "shell/InspectorPanel.h"
#include "shell/Prompt.h"
#include "uniteditor/AutoHollowModifier.h"
#include "uniteditor/Building.h"
#include "uniteditor/Coloring.h"
#include "uniteditor/Holder.h"
#include "uniteditor/HolderInspector.h"
#include "uniteditor/HollowOnceModifier.h"
#include "uniteditor/MirrorModifier.h"
#include "uniteditor/ModifierItem.h"
#include "uniteditor/ModifierManager.h"
#include "uniteditor/Modifiers.h"
#include "uniteditor/NewModel.h"
#include "uniteditor/OptimizeModifier.h"
#include "uniteditor/Removing.h"
#include "uniteditor/ScaleModifier.h"
#include "uniteditor/StopModifier.h"
#include "uniteditor/ToObject.h"
#include "uniteditor/ToProject.h"
#include "uniteditor/ToSTL.h"
#include "uniteditor/ToolButton.h"
#include "uniteditor/ToolManager.h"

namespace vw {

namespace {

// Shared palette. kButtonOn marks the active state of the tool buttons, check marks, mirror header
// and one-shot buttons, so a change to it shows in all of these.
constexpr Color kPanel{0.10f, 0.11f, 0.13f, 0.88f};
constexpr Color kButton{0.22f, 0.24f, 0.28f, 1};
constexpr Color kButtonOn{0.25f, 0.55f, 0.95f, 1};
constexpr Color kTextLight{0.93f, 0.94f, 0.96f, 1};

// Without a parent the element is made at the root of the scene, as the tool bar, the inspector
// and the dialog are. Children keep the order of creation, which the modifier slots and check
// buttons depend on.
RectTransform& Element(Scene& scene, const std::string& name, RectTransform* parent = nullptr) {
  GameObject& o = scene.CreateGameObject(name, parent ? &parent->transform() : nullptr);
  return o.AddComponent<RectTransform>();
}

// The text goes on a child that fills the parent, apart from the parent's own Image. Callers use
// the returned Text to change its colour, alignment or wrapping.
Text& Label(Scene& scene, RectTransform& parent, const std::string& text, int size) {
  RectTransform& e = Element(scene, "Label", &parent);
  e.Fill();
  Text& t = e.gameObject().AddComponent<Text>();
  t.text = text;
  t.fontSize = size;
  t.color = kTextLight;
  return t;
}

// The image goes on the element itself and not on a child, so it takes no place among the
// children. The returned reference serves as the tint target of tool, mirror and one-shot buttons.
Image& Backing(RectTransform& e, Color c, float radius = 8) {
  Image& image = e.gameObject().AddComponent<Image>();
  image.color = c;
  image.cornerRadius = radius;
  return image;
}

// A push button with a label, placed from the parent's top left corner.
Button& PushButton(Scene& scene, RectTransform& parent, const std::string& name, const std::string& label,
                   Vector2 topLeft, Vector2 size, int fontSize = 18) {
  RectTransform& e = Element(scene, name, &parent);
  e.pivot = {0, 1};
  // Heights are counted upward, so places below the parent's top edge are negative: a topLeft of
  // {0, -84} starts 84 under it.
  e.Place({0, 1}, topLeft, size);
  e.pivot = {0, 1};
  Backing(e, kButton);
  Label(scene, e, label, fontSize);
  return e.gameObject().AddComponent<Button>();
}

// A button whose first child is the mark its CheckMark shows, then its label.
CheckMark& CheckButton(Scene& scene, RectTransform& parent, const std::string& name, const std::string& label,
                       Vector2 topLeft, Vector2 size, Button*& button) {
  RectTransform& e = Element(scene, name, &parent);
  e.Place({0, 1}, topLeft, size);
  e.pivot = {0, 1};
  Backing(e, kButton);
  // Created before the label because the CheckMark expects its mark as the first child.
  RectTransform& mark = Element(scene, "Check", &e);
  mark.Place({0, 0.5f}, {14, 0}, {12, 12});
  Image& dot = mark.gameObject().AddComponent<Image>();
  dot.sprite = "circle";
  dot.color = kButtonOn;
  // The dot lies over the button, so it must not take the touches meant for the button.
  dot.raycastTarget = false;
  Text& t = Label(scene, e, label, 18);
  // Replaces the full-size layout that Label gave the text, moving it 24 in from the left to make
  // room for the mark.
  t.gameObject().GetComponent<RectTransform>()->Stretch({0, 0}, {1, 1}, {24, 0}, {0, 0});
  // Handed back through the parameter because the caller needs both parts: the CheckMark for the
  // modifier and the Button for its listener.
  button = &e.gameObject().AddComponent<Button>();
  return e.gameObject().AddComponent<CheckMark>();
}

Holder& BuildWorld(Scene& scene, UnitList& units) {
  GameObject& cam = scene.CreateGameObject("Main Camera");
  cam.tag = "MainCamera";
  Camera& camera = cam.AddComponent<Camera>();
  camera.fieldOfView = 50;
  camera.backgroundColor = Color(0.17f, 0.18f, 0.21f, 1);
  // NewModel gets the same offset in BuildCommands, so resetting the camera brings back this
  // opening angle.
  cam.transform().localPosition = UnitEditorContent::kCameraOffset;
  cam.transform().LookAt(Vector3::Zero());
  cam.AddComponent<OrbitCamera>();

  GameObject& light = scene.CreateGameObject("Directional Light");
  Light& l = light.AddComponent<Light>();
  l.color = Color(1.0f, 0.97f, 0.92f, 1);
  l.intensity = 0.7f;
  l.ambient = Color(0.48f, 0.50f, 0.56f, 1);
  light.transform().SetEulerAngles(Vector3(55, 20, 0));

  GameObject& holder = scene.CreateGameObject(UnitEditorContent::kHolder);
  holder.AddComponent<MeshFilter>();
  holder.AddComponent<MeshCollider>();
  holder.AddComponent<MeshRenderer>();
  auto material = std::make_shared<Material>("Standard");
  material->name = "Unit";
  // The inspector hands the material over before the holder's start builds the materials.
  holder.AddComponent<HolderInspector>().defMaterial = material;
  Holder& model = holder.AddComponent<Holder>();
  // The holder is given the address of the caller's list, not a copy, so the list has to outlive
  // the holder.
  model.units = &units;
  return model;
}

// The two halves of the 3D view: joystick pan on the left, turn on the right; a double tap
// on either lifts or lowers the camera. Both forward stationary taps to the tools.
look& BuildViewSurface(Scene& scene, const Settings& settings) {
  RectTransform& left = Element(scene, UnitEditorContent::kTouchSurface);
  left.Stretch({0, 0}, {0.5f, 1});
  // The image is fully transparent: it is there to receive touches over its half of the screen,
  // not to be seen.
  left.gameObject().AddComponent<Image>().color = Color::Clear();
  RectTransform& right = Element(scene, UnitEditorContent::kTouchSurface);
  right.Stretch({0.5f, 0}, {1, 1});
  right.gameObject().AddComponent<Image>().color = Color::Clear();
  pan& p = left.gameObject().AddComponent<pan>();
  look& l = right.gameObject().AddComponent<look>();
  p.settings = l.settings = &settings;
  // Both halves get their own UpDown, but these share one pan and one look, so a double tap works
  // on the same pair of controls from either side.
  for (RectTransform* half : {&left, &right}) {
    UpDown& lift = half->gameObject().AddComponent<UpDown>();
    lift.pan = &p;
    lift.look = &l;
    lift.settings = &settings;
  }
  // Returned so that NewModel can turn the view through the same control the user turns it with.
  return l;
}

// Borrowed pointers to the four tools, which belong to the toolkit object. Build needs them later
// to attach the inspector panels, which do not exist yet when the tools are made.
struct Toolkit {
  Building* building;
  Removing* removing;
  Modifiers* modifiers;
  Coloring* coloring;
};

Toolkit BuildToolkit(Scene& scene, Holder& holder) {
  GameObject& kit = scene.CreateGameObject(UnitEditorContent::kToolkit);
  // Modifiers::OfToolkit finds the object by this tag and returns null without it.
  kit.tag = "Toolkit";
  Toolkit t{&kit.AddComponent<Building>(), &kit.AddComponent<Removing>(), &kit.AddComponent<Modifiers>(),
            &kit.AddComponent<Coloring>()};
  // The four tools edit one and the same model.
  t.building->holder = t.removing->holder = t.coloring->holder = t.modifiers->holder = &holder;
  t.building->unitSize = UnitEditorContent::kUnitSize;
  t.building->active = true;
  // Has to be switched off here because Removing starts out active by default; left on, it would
  // answer touches together with the build tool.
  t.removing->active = false;
  t.modifiers->building = t.building;
  t.modifiers->removing = t.removing;
  t.modifiers->coloring = t.coloring;
  Modifiers* m = t.modifiers;
  // Each tool reports its edit to Modifiers, which calls that tool's Mirror while mirroring is on.
  // The listeners copy the pointer `m`, as the local struct `t` is gone by the time they run.
  t.building->onPlace.AddListener([m] { m->OnBuild(); });
  t.removing->onRemove.AddListener([m] { m->OnRemove(); });
  t.coloring->onPaint.AddListener([m] { m->OnPaint(); });
  return t;
}

void BuildToolBar(Scene& scene) {
  RectTransform& bar = Element(scene, UnitEditorContent::kToolBar);
  // A column 100 wide, from x = 12 to x = 112. It stops 72 below the top to leave room for the
  // back button, which ends at 12 + 48 = 60.
  bar.Stretch({0, 0}, {0, 1}, {12, 12}, {112, -72});
  bar.sortOrder = 10;
  ToolManager& manager = bar.gameObject().AddComponent<ToolManager>();
  // The order of the entries is the order on the screen from top to bottom. It need not follow the
  // enum's values, as each button carries its own mode.
  struct Entry {
    ToolMode mode;
    const char* label;
  } entries[] = {{ToolMode::Build, "Build"},
                 {ToolMode::Destroy, "Remove"},
                 {ToolMode::Color, "Paint"},
                 {ToolMode::Modify, "Modify"}};
  float y = 0;
  for (const auto& e : entries) {
    RectTransform& b = Element(scene, std::string("Tool ") + e.label, &bar);
    b.Place({0, 1}, {0, y}, {100, 64});
    b.pivot = {0, 1};
    Image& image = Backing(b, kButton, 10);
    Label(scene, b, e.label, 20);
    Animator& animator = b.gameObject().AddComponent<Animator>();
    // Turns the boolean that ToolButton sets into a colour. The captured reference names the Image
    // component itself, so it stays good after this pass of the loop for as long as the component
    // exists.
    animator.controller = [&image](Animator& a, float) {
      image.color = a.GetBool("active") ? kButtonOn : kButton;
    };
    ToolButton& tb = b.gameObject().AddComponent<ToolButton>();
    tb.mode = e.mode;
    // Must agree with BuildToolkit, where the build tool is the one that starts active.
    tb.selected = e.mode == ToolMode::Build;
    manager.buttons.push_back(&tb);
    // A button is 64 high with a gap of 8, so the four start at 0, -72, -144 and -216.
    y -= 72;
  }
}

// A titled panel under the inspector area; children are placed from its top left.
RectTransform& Panel(Scene& scene, RectTransform& parent, const std::string& name, const std::string& title) {
  RectTransform& panel = Element(scene, name, &parent);
  // Panels of the inspector cover the same area, so they are meant to be shown one at a time; the
  // tools' `activation` does the switching.
  panel.Fill();
  Backing(panel, kPanel, 12);
  panel.gameObject().AddComponent<InspectorPanel>();
  RectTransform& head = Element(scene, "Title", &panel);
  // The title takes the strip from 8 to 40 below the top, which is why the panels' contents begin
  // at -48.
  head.Stretch({0, 1}, {1, 1}, {12, -40}, {-12, -8});
  Text& t = Label(scene, head, title, 20);
  t.bold = true;
  t.alignment = TextAnchor::MiddleLeft;
  return panel;
}

// The swatch (12 to 60), hex field (68 to 188) and pipette (196 to 288) share the first row with
// gaps of 8. The slider and the grid below are 276 wide and end at 288 too, leaving a margin of 12
// in the inspector's width of 300.
GameObject& BuildShadePanel(Scene& scene, RectTransform& inspector) {
  RectTransform& panel = Panel(scene, inspector, UnitEditorContent::kShadePanel, "Colour");
  panel.gameObject().AddComponent<FinalColor>();

  // Preview swatch and hex field.
  RectTransform& preview = Element(scene, "Preview", &panel);
  preview.Place({0, 1}, {12, -48}, {48, 32});
  preview.pivot = {0, 1};
  Image& swatch = Backing(preview, Color::White(), 6);
  swatch.raycastTarget = false;
  RectTransform& hex = Element(scene, "Hex", &panel);
  hex.Place({0, 1}, {68, -48}, {120, 32});
  hex.pivot = {0, 1};
  Backing(hex, Color(0.95f, 0.95f, 0.97f, 1), 6);
  InputField& field = hex.gameObject().AddComponent<InputField>();
  field.characterLimit = 8;
  // Matches the white swatch made above, so the preview needs no update yet and the field is
  // filled without raising its event.
  field.SetTextWithoutNotify("FFFFFF");
  ColorPreviewUpdater& updater = hex.gameObject().AddComponent<ColorPreviewUpdater>();
  updater.colorPreview = &swatch;
  ColorPreviewUpdater* u = &updater;
  field.onValueChanged.AddListener([u](const std::string&) { u->UpdatePreview(); });

  // Pipette.
  RectTransform& pip = Element(scene, "Pipette", &panel);
  pip.Place({0, 1}, {196, -48}, {92, 32});
  pip.pivot = {0, 1};
  Backing(pip, Color::White(), 6);
  Text& pipLabel = Label(scene, pip, "Pick", 18);
  // Label gives light text, which would be hard to read on this white backing.
  pipLabel.color = Color(0.1f, 0.1f, 0.12f, 1);
  ShadePipette& pipette = pip.gameObject().AddComponent<ShadePipette>();
  pipette.def = Color(0.85f, 0.86f, 0.89f, 1);
  pipette.active = Color(0.45f, 0.75f, 1, 1);
  ShadePipette* pp = &pipette;
  pip.gameObject().AddComponent<Button>().onClick.AddListener([pp] { pp->StartPipette(); });

  // Darkness slider.
  RectTransform& dark = Element(scene, "Darkness", &panel);
  dark.Place({0, 1}, {12, -90}, {276, 22});
  dark.pivot = {0, 1};
  Slider& slider = dark.gameObject().AddComponent<Slider>();
  slider.minValue = -1;
  slider.maxValue = 1;
  // The middle of the range set just above. No event is wanted, as the grid that listens to the
  // slider is made further down.
  slider.SetValueWithoutNotify(0);

  // The grid, seven shades to a row.
  RectTransform& grid = Element(scene, "Grid", &panel);
  // A row takes 19: a cell 17 high and a gap of 2.
  grid.Place({0, 1}, {12, -122}, {276, 19.0f * UnitEditorContent::kShadeRows});
  grid.pivot = {0, 1};
  ChildColorer& colorer = grid.gameObject().AddComponent<ChildColorer>();
  colorer.slider = &slider;
  ChildColorer* c = &colorer;
  slider.onValueChanged.AddListener([c](float) { c->OnDarknessChange(); });
  // With seven shades to a row a column is about 39.4 wide, of which the cell fills all but 2.
  const float w = 276.0f / ChildColorer::kRowLength;
  // The grid has no other children, so the cell in row r and column k is child r * kRowLength + k:
  // with seven to a row, row 1 and column 2 give child 9.
  for (int r = 0; r < UnitEditorContent::kShadeRows; ++r)
    for (int k = 0; k < ChildColorer::kRowLength; ++k) {
      RectTransform& cell = Element(scene, "Shade", &grid);
      cell.Place({0, 1}, {w * static_cast<float>(k), -19.0f * static_cast<float>(r)}, {w - 2, 17});
      cell.pivot = {0, 1};
      cell.gameObject().AddComponent<Image>();
      ColorUnit& unit = cell.gameObject().AddComponent<ColorUnit>();
      // The cells share the one updater, and with it the one hex field and swatch.
      unit.cpu = &updater;
      ColorUnit* cu = &unit;
      cell.gameObject().AddComponent<Button>().onClick.AddListener([cu] { cu->SetFinalColor(); });
    }
  return panel.gameObject();
}

// One slot: a mirror panel (kind 0) and an automatic-hollow panel (kind 1).
GameObject& BuildSlot(Scene& scene, RectTransform& parent, int index, float top) {
  // The panels below are the slot's direct children, and their order is their kind number:
  // ModifierItem::Set shows child 0 for the mirror and child 1 for automatic hollowing. A further
  // child in front of them would shift the kinds.
  RectTransform& slot = Element(scene, "Slot " + std::to_string(index), &parent);
  slot.Stretch({0, 1}, {1, 1}, {12, top - 120}, {-12, top});
  ModifierItem& item = slot.gameObject().AddComponent<ModifierItem>();
  item.myIndex = index;
  ModifierItem* it = &item;

  RectTransform& mirrorPanel = Element(scene, "Mirror", &slot);
  mirrorPanel.Fill();
  MirrorModifier& mirror = mirrorPanel.gameObject().AddComponent<MirrorModifier>();
  MirrorModifier* m = &mirror;
  StopModifier& mirrorStop = mirrorPanel.gameObject().AddComponent<StopModifier>();
  // Runs both when ModifierItem::Start stops the panels and when the Remove button is released.
  // `state` is reset before Stop is called.
  mirrorStop.onStop.AddListener([m] {
    m->state = false;
    m->Stop();
  });
  RectTransform& head = Element(scene, "Header", &mirrorPanel);
  head.Stretch({0, 1}, {1, 1}, {0, -36}, {0, 0});
  // The backing has the same colour as `defColor` below, so the header looks the same before and
  // after the modifier first sets its tint.
  mirror.top = &Backing(head, Color(0.30f, 0.32f, 0.36f, 1), 6);
  mirror.defColor = Color(0.30f, 0.32f, 0.36f, 1);
  mirror.actColor = kButtonOn;
  head.gameObject().AddComponent<Button>().onClick.AddListener([m] { m->Toggle(); });
  Label(scene, head, "Mirror (tap to switch)", 18);
  Button* bx = nullptr;
  Button* by = nullptr;
  Button* bz = nullptr;
  // The check buttons must stay direct children of the panel: ModifierItem::Clear looks no deeper
  // for the marks it switches off. They are 80 wide with gaps of 8, hence 0, 88 and 176.
  mirror.x = &CheckButton(scene, mirrorPanel, "X", "X", {0, -44}, {80, 32}, bx);
  mirror.y = &CheckButton(scene, mirrorPanel, "Y", "Y", {88, -44}, {80, 32}, by);
  mirror.z = &CheckButton(scene, mirrorPanel, "Z", "Z", {176, -44}, {80, 32}, bz);
  // The button pointers were filled in by the CheckButton calls above and are null before them.
  bx->onClick.AddListener([m] { m->SetX(); });
  by->onClick.AddListener([m] { m->SetY(); });
  bz->onClick.AddListener([m] { m->SetZ(); });
  StopModifier* ms = &mirrorStop;
  // Both steps are needed: Clear only empties the slot and hides the panel, so without Stop the
  // mirroring would go on with no panel to switch it off.
  PushButton(scene, mirrorPanel, "Remove", "Remove", {0, -84}, {120, 30}).onClick.AddListener([ms, it] {
    ms->Stop();
    it->Clear();
  });

  RectTransform& hollowPanel = Element(scene, "AutoHollow", &slot);
  hollowPanel.Fill();
  AutoHollowModifier& hollow = hollowPanel.gameObject().AddComponent<AutoHollowModifier>();
  AutoHollowModifier* h = &hollow;
  StopModifier& hollowStop = hollowPanel.gameObject().AddComponent<StopModifier>();
  hollowStop.onStop.AddListener([h] { h->Stop(); });
  RectTransform& hhead = Element(scene, "Header", &hollowPanel);
  hhead.Stretch({0, 1}, {1, 1}, {0, -36}, {0, 0});
  // This header is no button, unlike the mirror's, so it takes no touches.
  Backing(hhead, Color(0.30f, 0.32f, 0.36f, 1), 6).raycastTarget = false;
  Label(scene, hhead, "Auto hollow (every 5 s)", 18);
  Button* ball = nullptr;
  Button* bsteady = nullptr;
  // Direct children of the panel for the same reason as the mirror's axes.
  hollow.all = &CheckButton(scene, hollowPanel, "All", "All", {0, -44}, {120, 32}, ball);
  hollow.steady = &CheckButton(scene, hollowPanel, "Steady", "Steady", {128, -44}, {128, 32}, bsteady);
  ball->onClick.AddListener([h] { h->SetAll(); });
  bsteady->onClick.AddListener([h] { h->SetSteady(); });
  StopModifier* hs = &hollowStop;
  PushButton(scene, hollowPanel, "Remove", "Remove", {0, -84}, {120, 30}).onClick.AddListener([hs, it] {
    hs->Stop();
    it->Clear();
  });
  return slot.gameObject();
}

// T has to offer `top`, `defColor` and `actColor`, as the classes derived from OneShotModifier do.
// The button is returned so that the caller can set what is special to T, such as the holder.
template <class T>
T& OneShot(Scene& scene, RectTransform& parent, const std::string& label, Vector2 topLeft) {
  RectTransform& e = Element(scene, label, &parent);
  e.Place({0, 1}, topLeft, {88, 34});
  e.pivot = {0, 1};
  T& shot = e.gameObject().AddComponent<T>();
  shot.top = &Backing(e, kButton, 6);
  shot.defColor = kButton;
  shot.actColor = kButtonOn;
  Label(scene, e, label, 18);
  return shot;
}

GameObject& BuildModifierPanel(Scene& scene, RectTransform& inspector, Holder& holder) {
  RectTransform& panel = Panel(scene, inspector, UnitEditorContent::kModifierPanel, "Modifiers");
  // Three buttons 88 wide with gaps of 6 start at 12, 106 and 200 and end at 288.
  OneShot<HollowOnceModifier>(scene, panel, "Hollow", {12, -48}).holder = &holder;
  OneShot<ScaleModifier>(scene, panel, "Scale", {106, -48}).holder = &holder;
  OneShot<OptimizeModifier>(scene, panel, "Optimize", {200, -48});

  RectTransform& slots = Element(scene, "Slots", &panel);
  // Fills the whole panel, so the positions of the dropdown, the Add button and the slots still
  // count from the panel's top.
  slots.Fill();
  // ModifierManager::Start looks for the dropdown among the children of its own object, so the
  // dropdown has to be created below `slots`.
  ModifierManager& manager = slots.gameObject().AddComponent<ModifierManager>();
  RectTransform& kind = Element(scene, "Kind", &slots);
  kind.Place({0, 1}, {12, -94}, {180, 32});
  kind.pivot = {0, 1};
  Backing(kind, Color(0.95f, 0.95f, 0.97f, 1), 6);
  Dropdown& dropdown = kind.gameObject().AddComponent<Dropdown>();
  // The position of an option is its kind number. It has to match the panel order in BuildSlot and
  // the size of ModifierManager::used: a third option would be ignored by AddModifier until `used`
  // has a third entry, and would show nothing without a third panel.
  dropdown.options = {"Mirror", "Auto hollow"};
  ModifierManager* mm = &manager;
  PushButton(scene, slots, "Add", "Add", {200, -94}, {88, 32}).onClick.AddListener([mm] {
    mm->AddModifier();
  });
  // The slots' top edges lie at -136 and -264: each is 120 high with a gap of 8. The order in
  // `displays` is the order in which slots are filled, and the manager's Start takes its maximum
  // from their number, here 2.
  for (int i = 0; i < 2; ++i)
    manager.displays.push_back(&BuildSlot(scene, slots, i, -136 - 128.0f * static_cast<float>(i)));
  return panel.gameObject();
}

// The text question, hidden until a command asks: title, input field with its placeholder,
// submit and cancel.
Prompt& BuildPrompt(Scene& scene) {
  RectTransform& dialog = Element(scene, UnitEditorContent::kPrompt);
  dialog.Place({0.5f, 0.5f}, {0, 0}, {420, 190});
  // Higher than the 10 of the bars and the inspector, so the dialog lies over them.
  dialog.sortOrder = 100;
  Backing(dialog, kPanel, 14);
  Prompt& prompt = dialog.gameObject().AddComponent<Prompt>();
  // This `holder` is the dialog object, not the model's Holder that the commands' field of the
  // same name points to.
  prompt.holder = &dialog.gameObject();

  RectTransform& head = Element(scene, "Title", &dialog);
  head.Stretch({0, 1}, {1, 1}, {16, -56}, {-16, -12});
  // Left empty, like the submit button's label, because each command passes its own wording to
  // GetPromptResult.
  prompt.title = &Label(scene, head, "", 24);
  prompt.title->bold = true;

  RectTransform& box = Element(scene, "Name", &dialog);
  box.Stretch({0, 1}, {1, 1}, {16, -110}, {-16, -68});
  Backing(box, Color(0.95f, 0.95f, 0.97f, 1), 6);
  InputField& field = box.gameObject().AddComponent<InputField>();
  // The typed text and the placeholder take up the same area inside the box. Field and prompt
  // point to the same two Text components, so both work on what the user sees.
  RectTransform& typed = Element(scene, "Text", &box);
  typed.Stretch({0, 0}, {1, 1}, {10, 0}, {-10, 0});
  Text& text = typed.gameObject().AddComponent<Text>();
  text.alignment = TextAnchor::MiddleLeft;
  text.fontSize = 20;
  field.textComponent = &text;
  prompt.input = &text;
  RectTransform& hint = Element(scene, "Placeholder", &box);
  hint.Stretch({0, 0}, {1, 1}, {10, 0}, {-10, 0});
  Text& placeholder = hint.gameObject().AddComponent<Text>();
  placeholder.alignment = TextAnchor::MiddleLeft;
  placeholder.fontSize = 20;
  placeholder.color = Color(0.55f, 0.56f, 0.6f, 1);
  field.placeholder = &placeholder;
  prompt.placeholder = &placeholder;

  Prompt* p = &prompt;
  Button& submit = PushButton(scene, dialog, "Submit", "", {16, -124}, {186, 44}, 20);
  // PushButton does not return its label, so it is looked up here; the label is the one Text under
  // the button.
  prompt.submitText = submit.gameObject().GetComponentInChildren<Text>();
  submit.onClick.AddListener([p] { p->Submit(); });
  PushButton(scene, dialog, "Cancel", "Cancel", {218, -124}, {186, 44}, 20).onClick.AddListener([p] {
    p->Stop();
  });
  dialog.gameObject().SetActive(false);
  return prompt;
}

void BuildCommands(Scene& scene, Prompt& prompt, look& turn, Holder& holder, const Settings& settings) {
  RectTransform& strip = Element(scene, UnitEditorContent::kCommands);
  // The strip starts 12 to the right of the tool bar's edge at 112. Five buttons of 144 and four
  // gaps of 12 make it 768 wide.
  strip.Place({0, 0}, {124, 12}, {5 * 144 + 4 * 12, 48});
  strip.pivot = {0, 0};
  strip.sortOrder = 10;
  NewModel& fresh = strip.gameObject().AddComponent<NewModel>();
  ToProject& save = strip.gameObject().AddComponent<ToProject>();
  ToObject& open = strip.gameObject().AddComponent<ToObject>();
  ToSTL& stl = strip.gameObject().AddComponent<ToSTL>();
  // The commands share one dialog and one model.
  fresh.prompt = save.prompt = open.prompt = stl.prompt = &prompt;
  fresh.holder = save.holder = open.holder = stl.holder = &holder;
  save.settings = open.settings = stl.settings = &settings;
  // The save offered before a new model runs the same SaveProject as the Save project button, with
  // the same folder and extension.
  fresh.saver = &save;
  fresh.look = &turn;
  fresh.pos = UnitEditorContent::kCameraOffset;
  // The direction from the camera's offset to the origin, the same line of sight that BuildWorld
  // gives the camera, stored as Euler angles because ResetCam builds its rotation from these.
  fresh.rot = Quaternion::LookRotation(Vector3::Zero() - UnitEditorContent::kCameraOffset).EulerAngles();
  NewModel* n = &fresh;
  ToProject* s = &save;
  ToObject* o = &open;
  ToSTL* t = &stl;
  // `name` becomes the name of the button's object, `label` the text on it.
  struct Entry {
    const char* name;
    const char* label;
    std::function<void()> act;
  } entries[] = {{"NewModel", "New model", [n] { n->Prompt(); }},
                 {"ResetCamera", "Reset camera", [n] { n->ResetCam(); }},
                 {"SaveProject", "Save project", [s] { s->Prompt(); }},
                 {"OpenProject", "Open project", [o] { o->Prompt(); }},
                 {"ExportStl", "Export STL", [t] { t->Prompt(); }}};
  float x = 0;
  // Taken by non-const reference so that `act` can really be moved into the listener; the table is
  // not used afterwards.
  for (Entry& e : entries) {
    PushButton(scene, strip, e.name, e.label, {x, 0}, {144, 48}).onClick.AddListener(std::move(e.act));
    x += 156;
  }
}

}  // namespace

void UnitEditorContent::Build(Scene& scene, UnitList& units, const Settings& settings,
                              int editingSceneIndex) {
  Holder& holder = BuildWorld(scene, units);
  look& turn = BuildViewSurface(scene, settings);
  Toolkit kit = BuildToolkit(scene, holder);
  BuildToolBar(scene);

  RectTransform& inspector = Element(scene, kInspector);
  // A column 300 wide along the right edge, with a margin of 12 at the top, bottom and right.
  inspector.Stretch({1, 0}, {1, 1}, {-312, 12}, {-12, -12});
  inspector.sortOrder = 10;
  // The panels can be attached only now, as the tools were made before the inspector. `activation`
  // of the tool then shows and hides its panel.
  kit.coloring->inspectorPanel = &BuildShadePanel(scene, inspector);
  // The four tools get the same inspector object, since whether it shows depends on the tool
  // chosen: Modifiers shows it when switched on, Removing hides it.
  kit.coloring->inspectorHolder = &inspector.gameObject();
  kit.modifiers->inspectorPanel = &BuildModifierPanel(scene, inspector, holder);
  kit.modifiers->inspectorHolder = &inspector.gameObject();
  kit.removing->inspectorHolder = &inspector.gameObject();
  kit.building->inspectorHolder = &inspector.gameObject();

  // Made at the root and not in the inspector, so it can be seen while the inspector is hidden, as
  // it is at the start.
  RectTransform& hint = Element(scene, kBuildPanel);
  hint.Place({0.5f, 1}, {0, -12}, {420, 40});
  hint.pivot = {0.5f, 1};
  hint.sortOrder = 10;
  // Lets taps on the hint through to the view behind it.
  Backing(hint, kPanel, 10).raycastTarget = false;
  hint.gameObject().AddComponent<InspectorPanel>();
  Label(scene, hint, "Tap a face to build a unit on it", 18);
  kit.building->inspectorPanel = &hint.gameObject();

  // The tools start as the selected Build button says: build on, panels hidden.
  kit.modifiers->inspectorPanel->SetActive(false);
  kit.coloring->inspectorPanel->SetActive(false);
  inspector.gameObject().SetActive(false);

  RectTransform& back = Element(scene, kBackButton);
  back.Place({0, 1}, {12, -12}, {100, 48});
  back.pivot = {0, 1};
  back.sortOrder = 10;
  Backing(back, kButton, 10);
  // Small and wrapped because the button is only 100 wide.
  Label(scene, back, kBackLabel, 14).wrap = true;
  // The dialog is built first, as an argument, because the commands store its address.
  BuildCommands(scene, BuildPrompt(scene), turn, holder, settings);

  // The listener runs long after Build has returned, so it copies the engine's address and the
  // scene index instead of referring to local variables.
  Engine* engine = &scene.engine();
  back.gameObject().AddComponent<Button>().onClick.AddListener(
      [engine, editingSceneIndex] { engine->LoadSceneAsync(editingSceneIndex); });
}

}  // namespace vw
