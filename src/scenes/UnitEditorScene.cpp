/*
 * Builds the unit editor's whole scene in code: the model with its camera and light, the touch
 * surfaces, the four tools, and the panels, prompt and command strip around them. Build runs the
 * helpers in dependency order, since the tools, history buttons and modifiers need the Holder that
 * BuildWorld returns, and the command strip needs the look component from the view surface. After
 * that, control runs through listeners: buttons, sliders and fields call methods on components
 * through raw pointers captured here. Sizes are interface pixels that the kit's Px scales to the
 * screen, and one portrait test picks between two layouts.
 */
#include "scenes/UnitEditorScene.h"

#include <algorithm>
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
#include "engine/Settings.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "projects/ProjectDocument.h"
#include "scenes/Theme.h"
#include "scenes/WidgetKit.h"
#include "shell/CheckMark.h"
#include "shell/GivesWay.h"
#include "shell/MessageStrip.h"
#include "shell/Prompt.h"
#include "shell/ToolPanel.h"
#include "uniteditor/AutoHollowModifier.h"
#include "uniteditor/Building.h"
#include "uniteditor/Coloring.h"
#include "uniteditor/Holder.h"
#include "uniteditor/HolderMaterial.h"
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

using Style = TextStyle;

// An element of fixed size whose top left corner sits `topLeft` from the parent's.
RectTransform& At(WidgetKit& kit, const std::string& name, RectTransform& parent, Vector2 topLeft,
                  Vector2 size) {
  RectTransform& e = kit.Element(name, &parent);
  // Both vectors are scaled here, so callers pass plain interface pixels and must not scale them
  // first. Down is negative: {12, -48} lies 12 in from the left and 48 below the parent's top
  // edge.
  e.Place({0, 1}, topLeft * kit.Px(1), size * kit.Px(1));
  return e;
}

// A push button with a label, placed from the parent's top left corner.
Button& PushButton(WidgetKit& kit, RectTransform& parent, const std::string& name, const std::string& label,
                   Vector2 topLeft, Vector2 size, int fontSize = Theme::kFontBody) {
  return kit.PushButton(At(kit, name, parent, topLeft, size), label, Theme::kUnitButton, {fontSize});
}

// Keeps the addresses of `units` and `history`, so both must outlive the scene's model. The
// returned Holder is the one object that the tools, history buttons, modifiers and commands work
// on.
Holder& BuildWorld(Scene& scene, UnitList& units, UnitHistory* history) {
  GameObject& cam = scene.CreateGameObject("Main Camera");
  cam.tag = "MainCamera";
  Camera& camera = cam.AddComponent<Camera>();
  camera.fieldOfView = 50;
  camera.backgroundColor = Theme::kBackground;
  cam.transform().localPosition = UnitEditorScene::kCameraOffset;
  // The position has to be set first, because the direction to the origin is taken from it.
  // NewModel gets the same offset and facing in BuildCommands, so a camera reset returns to this
  // view.
  cam.transform().LookAt(Vector3::Zero());
  cam.AddComponent<OrbitCamera>();

  GameObject& light = scene.CreateGameObject("Directional Light");
  Light& l = light.AddComponent<Light>();
  l.color = Theme::kSunlight;
  l.intensity = 0.7f;
  l.ambient = Color(0.48f, 0.50f, 0.56f, 1);
  light.transform().SetEulerAngles(Vector3(55, 20, 0));

  GameObject& holder = scene.CreateGameObject(UnitEditorScene::kHolder);
  holder.AddComponent<MeshFilter>();
  holder.AddComponent<MeshCollider>();
  holder.AddComponent<MeshRenderer>();
  auto material = std::make_shared<Material>("Standard");
  material->name = "Unit";
  // The inspector hands the material over before the holder's start builds the materials.
  holder.AddComponent<HolderMaterial>().defMaterial = material;
  Holder& model = holder.AddComponent<Holder>();
  model.units = &units;
  model.history = history;
  return model;
}

// The two halves of the 3D view: joystick pan on the left, turn on the right; a double tap
// on either lifts or lowers the camera. Both forward stationary taps to the tools.
look& BuildViewSurface(WidgetKit& kit, const Settings& settings) {
  // The halves meet at the middle of the screen and share one name, so a search by that name
  // cannot tell pan from turn.
  RectTransform& left = kit.Element(UnitEditorScene::kTouchSurface);
  left.Stretch({0, 0}, {0.5f, 1});
  kit.Face(left, Color::Clear());
  RectTransform& right = kit.Element(UnitEditorScene::kTouchSurface);
  right.Stretch({0.5f, 0}, {1, 1});
  kit.Face(right, Color::Clear());
  pan& p = left.gameObject().AddComponent<pan>();
  look& l = right.gameObject().AddComponent<look>();
  // Both components keep a pointer to the caller's settings instead of a copy, so the settings
  // must stay alive as long as the scene.
  p.settings = l.settings = &settings;
  for (RectTransform* half : {&left, &right}) {
    // Each half gets its own UpDown, but both are wired to the same pan and look. A double tap
    // therefore has the same partners whichever half it lands on.
    UpDown& lift = half->gameObject().AddComponent<UpDown>();
    lift.pan = &p;
    lift.look = &l;
    lift.settings = &settings;
  }
  return l;
}

// Pointers to components that the toolkit's game object owns. Build uses them after the panels
// exist, to tell each tool which panel and inspector belong to it.
struct Toolkit {
  Building* building;
  Removing* removing;
  Modifiers* modifiers;
  Coloring* coloring;
};

// Puts the four tools on one object and points them at the same model. The inspector fields are
// left unset here, as the panels are built later.
Toolkit BuildToolkit(Scene& scene, Holder& holder) {
  GameObject& kit = scene.CreateGameObject(UnitEditorScene::kToolkit);
  kit.tag = "Toolkit";
  Toolkit t{&kit.AddComponent<Building>(), &kit.AddComponent<Removing>(), &kit.AddComponent<Modifiers>(),
            &kit.AddComponent<Coloring>()};
  t.building->holder = t.removing->holder = t.coloring->holder = t.modifiers->holder = &holder;
  t.building->unitSize = UnitEditorScene::kUnitSize;
  // Building starts active to agree with the tool bar, where the Build entry is the one marked as
  // selected. Change the starting tool in both places, and in the panels Build leaves showing.
  t.building->active = true;
  t.removing->active = false;
  t.modifiers->building = t.building;
  t.modifiers->removing = t.removing;
  t.modifiers->coloring = t.coloring;
  Modifiers* m = t.modifiers;
  // The modifiers learn of edits only through these three events, one per editing tool. Capturing
  // the bare pointer works because the tools and the modifiers live on the same object.
  t.building->onPlace.AddListener([m] { m->OnBuild(); });
  t.removing->onRemove.AddListener([m] { m->OnRemove(); });
  t.coloring->onPaint.AddListener([m] { m->OnPaint(); });
  return t;
}

// Upright screens have no room for the side column, the strip's single row and the side
// inspector: the back button, Undo and Redo make a row along the top with the tools in a row
// below it, the commands wrap in rows along the bottom, and the inspector takes the full width
// below the tools, the commands giving way while it shows.
struct UprightGrid {
  // Stays 0 until Build works it out from the screen width. kTop comes to 12 + 2 * 48 + 8 = 116,
  // the distance from the screen's top to the lower edge of the second row. With a cell of 96,
  // At(2, 1) gives {208, -56}: two cells and two gaps across, one row and one gap down.
  float cell = 0;  // the top rows' cell width, in interface pixels
  static constexpr float kGap = 8, kRow = Theme::kTouchTarget, kTop = 12 + 2 * kRow + kGap;
  static constexpr int kColumns = 4;
  Vector2 At(int column, int row) const {
    return {static_cast<float>(column) * (cell + kGap), -static_cast<float>(row) * (kRow + kGap)};
  }
};

// A null `upright` selects the side column. There the bar is 100 wide and begins 72 below the top,
// which clears the back button: 12 margin, 48 button, 12 gap.
void BuildToolBar(WidgetKit& kit, Holder& holder, const UprightGrid* upright) {
  RectTransform& bar = kit.Element(UnitEditorScene::kToolBar);
  if (upright)
    bar.Stretch({0, 1}, {1, 1}, {kit.Px(12), -kit.Px(UprightGrid::kTop)}, {-kit.Px(12), -kit.Px(12)});
  else
    bar.Stretch({0, 0}, {0, 1}, {kit.Px(12), kit.Px(12)}, {kit.Px(112), -kit.Px(72)});
  // Draw order across the scene: bars, inspector and hint at 10, messages at 50, the prompt at
  // 100.
  bar.sortOrder = 10;
  ToolManager& manager = bar.gameObject().AddComponent<ToolManager>();
  struct Entry {
    ToolMode mode;
    const char* label;
  } entries[] = {{ToolMode::Build, "Build"},
                 {ToolMode::Destroy, "Remove"},
                 {ToolMode::Color, "Paint"},
                 {ToolMode::Modify, "Modify"}};
  // `y` serves the side column and `column` the upright row. A step of 72 is a 64 high button and
  // a gap of 8.
  float y = 0;
  int column = 0;
  for (const auto& e : entries) {
    // Upright, the tools take row 1. Row 0 is shared by the back button in columns 0 and 1 and by
    // Undo and Redo in columns 2 and 3.
    RectTransform& b = upright ? At(kit, std::string("Tool ") + e.label, bar, upright->At(column++, 1),
                                    {upright->cell, UprightGrid::kRow})
                               : At(kit, std::string("Tool ") + e.label, bar, {0, y}, {100, 64});
    Image& image = kit.Face(b, Theme::kUnitButton, Theme::kRadiusLarge);
    kit.Label(b, e.label, {Theme::kFontLarge});
    Animator& animator = b.gameObject().AddComponent<Animator>();
    // The button's face follows the animator's "active" flag. The image is captured by reference,
    // which holds because it sits on the same object as the animator.
    animator.controller = [&image](Animator& a, float) {
      image.color = a.GetBool("active") ? Theme::kAccent : Theme::kUnitButton;
    };
    ToolButton& tb = b.gameObject().AddComponent<ToolButton>();
    tb.mode = e.mode;
    tb.selected = e.mode == ToolMode::Build;
    manager.buttons.push_back(&tb);
    y -= 72;
  }
  // Undo and Redo below the tools, set apart from them.
  Holder* model = &holder;
  // Four tools have brought y to -288, so Undo starts at -304 and Redo at -368, 64 lower for its
  // 56 height and a gap of 8.
  y -= 16;
  const Vector2 undo = upright ? upright->At(2, 0) : Vector2(0, y),
                redo = upright ? upright->At(3, 0) : Vector2(0, y - 64);
  const Vector2 size = upright ? Vector2(upright->cell, UprightGrid::kRow) : Vector2(100, 56);
  PushButton(kit, bar, "Undo", "Undo", undo, size, Theme::kFontLarge).onClick.AddListener([model] {
    model->Undo();
  });
  PushButton(kit, bar, "Redo", "Redo", redo, size, Theme::kFontLarge).onClick.AddListener([model] {
    model->Redo();
  });
}

// A titled panel under the inspector area; children are placed from its top left. Given a
// height (upright), it stands that high at the area's bottom, leaving the view above it free.
RectTransform& Panel(WidgetKit& kit, RectTransform& parent, const std::string& name, const std::string& title,
                     float height = 0) {
  // `height` is in interface pixels, and 0 means the panel fills its parent. The title takes the
  // band from 8 to 40 below the top, so callers place their first row at -48.
  RectTransform& panel = kit.Element(name, &parent);
  if (height > 0)
    panel.Stretch({0, 0}, {1, 0}, {0, 0}, {0, height * kit.Px(1)});
  else
    panel.Fill();
  kit.Face(panel, Theme::kSidePanel, Theme::kRadiusPanel);
  panel.gameObject().AddComponent<ToolPanel>();
  RectTransform& head = kit.Element("Title", &panel);
  head.Stretch({0, 1}, {1, 1}, {kit.Px(12), -kit.Px(40)}, {-kit.Px(12), -kit.Px(8)});
  kit.Label(head, title, {Theme::kFontLarge, Theme::kInk, TextAnchor::MiddleLeft, true});
  return panel;
}

// Upright (`span` the inspector's width), the grid lies on its side: a column to each row of
// shades, so that the panel takes the lower part of the screen only.
GameObject& BuildShadePanel(WidgetKit& kit, RectTransform& inspector, float span) {
  constexpr float kRowPitch = 19, kTop = 122;
  const bool sideways = span > 0;
  // Upright, seven shades run down each column, giving 7 * 19 = 133. With 122 above the grid and
  // 12 below, the panel is 267 high.
  const float gridHigh =
      kRowPitch * static_cast<float>(sideways ? ChildColorer::kRowLength : UnitEditorScene::kShadeRows);
  RectTransform& panel =
      Panel(kit, inspector, UnitEditorScene::kShadePanel, "Colour", sideways ? kTop + gridHigh + 12 : 0);
  panel.gameObject().AddComponent<FinalColor>();

  // Preview swatch and hex field.
  RectTransform& preview = At(kit, "Preview", panel, {12, -48}, {48, 32});
  Image& swatch = kit.Face(preview, Color::White(), Theme::kRadiusSmall);
  // The swatch only displays a colour, so it must not take taps.
  swatch.raycastTarget = false;
  RectTransform& hex = At(kit, "Hex", panel, {68, -48}, {120, 32});
  kit.Face(hex, Theme::kLightField, Theme::kRadiusSmall);
  InputField& field = hex.gameObject().AddComponent<InputField>();
  field.characterLimit = 8;
  // Set without an event, and before the listener is attached. The swatch needs no update, since
  // it already starts white to match FFFFFF.
  field.SetTextWithoutNotify("FFFFFF");
  ColorPreviewUpdater& updater = hex.gameObject().AddComponent<ColorPreviewUpdater>();
  updater.colorPreview = &swatch;
  ColorPreviewUpdater* u = &updater;
  field.onValueChanged.AddListener([u](const std::string&) { u->UpdatePreview(); });

  // Pipette.
  RectTransform& pip = At(kit, "Pipette", panel, {196, -48}, {92, 32});
  kit.Face(pip, Theme::kBright, Theme::kRadiusSmall);
  kit.Label(pip, "Pick", WidgetKit::kDarkText);
  ShadePipette& pipette = pip.gameObject().AddComponent<ShadePipette>();
  pipette.def = Theme::kPipetteIdle;
  pipette.active = Theme::kPipetteActive;
  ShadePipette* pp = &pipette;
  pip.gameObject().AddComponent<Button>().onClick.AddListener([pp] { pp->StartPipette(); });

  // Darkness slider.
  RectTransform& dark = At(kit, "Darkness", panel, {12, -90}, {276, 22});
  Slider& slider = dark.gameObject().AddComponent<Slider>();
  slider.minValue = -1;
  slider.maxValue = 1;
  // Zero is the middle of the range. It is set silently because the grid's colorer, which reacts
  // to changes, is only created further down.
  slider.SetValueWithoutNotify(0);

  // The grid, seven shades to a row (upright, to a column).
  const float gridWide = sideways ? span - 24 : 276;
  RectTransform& grid = At(kit, "Grid", panel, {12, -kTop}, {gridWide, gridHigh});
  ChildColorer& colorer = grid.gameObject().AddComponent<ChildColorer>();
  colorer.slider = &slider;
  ChildColorer* c = &colorer;
  slider.onValueChanged.AddListener([c](float) { c->OnDarknessChange(); });
  // Cells are 2 smaller than their pitch both ways, which leaves thin gaps. On the side inspector
  // the pitch is 276 / 7, about 39.4, so a cell is about 37.4 wide and 17 high.
  const float w =
      gridWide / static_cast<float>(sideways ? UnitEditorScene::kShadeRows : ChildColorer::kRowLength);
  for (int r = 0; r < UnitEditorScene::kShadeRows; ++r)
    for (int k = 0; k < ChildColorer::kRowLength; ++k) {
      const int across = sideways ? r : k, down = sideways ? k : r;
      RectTransform& cell =
          At(kit, "Shade", grid, {w * static_cast<float>(across), -kRowPitch * static_cast<float>(down)},
             {w - 2, 17});
      cell.gameObject().AddComponent<Image>();
      ColorUnit& unit = cell.gameObject().AddComponent<ColorUnit>();
      // The cells share the hex field's updater, which ties a tapped shade to the same preview as
      // typed text.
      unit.cpu = &updater;
      ColorUnit* cu = &unit;
      cell.gameObject().AddComponent<Button>().onClick.AddListener([cu] { cu->SetFinalColor(); });
    }
  return panel.gameObject();
}

// A modifier panel's check buttons, each bound to its own setter.
struct CheckRow {
  // Used both as the element's name and as the visible label.
  const char* name;
  float left, width;
  // Address of the modifier's own field, which CheckRowOf fills with the new mark so that the
  // modifier can reach it.
  CheckMark** mark;
  std::function<void()> action;
};

// The row may be a temporary: its action is copied into the listener, and the mark is written
// through the pointer it carries. Relies on the kit's check box having a Button on the same object
// as the mark.
void CheckRowOf(WidgetKit& kit, RectTransform& panel, const CheckRow& row) {
  CheckMark& mark = kit.CheckBox(At(kit, row.name, panel, {row.left, -44}, {row.width, 32}), row.name);
  mark.gameObject().GetComponent<Button>()->onClick.AddListener(row.action);
  *row.mark = &mark;
}

// A modifier panel's header strip with its title.
Image& Header(WidgetKit& kit, RectTransform& panel, const char* title) {
  // A strip 36 high across the panel's full width. The image is returned so the caller can
  // recolour it or stop it from taking taps.
  RectTransform& head = kit.Element("Header", &panel);
  head.Stretch({0, 1}, {1, 1}, {0, -kit.Px(36)}, {0, 0});
  Image& top = kit.Face(head, Theme::kUnitHeader, Theme::kRadiusSmall);
  kit.Label(head, title);
  return top;
}

// One slot: a mirror panel (kind 0) and an automatic-hollow panel (kind 1).
GameObject& BuildSlot(WidgetKit& kit, RectTransform& parent, int index, float top) {
  // `top` is the slot's upper edge as a negative offset from the parent's top, and the slot is 120
  // high. With top = -136 it spans -256 to -136.
  RectTransform& slot = kit.Element("Slot " + std::to_string(index), &parent);
  slot.Stretch({0, 1}, {1, 1}, {kit.Px(12), kit.Px(top - 120)}, {-kit.Px(12), kit.Px(top)});
  ModifierItem& item = slot.gameObject().AddComponent<ModifierItem>();
  item.myIndex = index;
  ModifierItem* it = &item;

  // The two kinds fill the same area of the slot and neither is hidden here. Their order, mirror
  // and then hollow, matches the options of the Kind dropdown, so keep the two in step.
  RectTransform& mirrorPanel = kit.Element("Mirror", &slot);
  mirrorPanel.Fill();
  MirrorModifier& mirror = mirrorPanel.gameObject().AddComponent<MirrorModifier>();
  MirrorModifier* m = &mirror;
  StopModifier& mirrorStop = mirrorPanel.gameObject().AddComponent<StopModifier>();
  // The flag is cleared first, so that Stop already finds the mirror switched off.
  mirrorStop.onStop.AddListener([m] {
    m->state = false;
    m->Stop();
  });
  // The mirror keeps its header image along with an idle and an active colour. The header doubles
  // as the on and off switch, so unlike the hollow panel's it keeps taking taps.
  mirror.top = &Header(kit, mirrorPanel, "Mirror (tap to switch)");
  mirror.defColor = Theme::kUnitHeader;
  mirror.actColor = Theme::kAccent;
  mirror.top->gameObject().AddComponent<Button>().onClick.AddListener([m] { m->Toggle(); });
  for (const CheckRow& row : {CheckRow{"X", 0, 80, &mirror.x, [m] { m->SetX(); }},
                              CheckRow{"Y", 88, 80, &mirror.y, [m] { m->SetY(); }},
                              CheckRow{"Z", 176, 80, &mirror.z, [m] { m->SetZ(); }}})
    CheckRowOf(kit, mirrorPanel, row);
  StopModifier* ms = &mirrorStop;
  // Stops the modifier first and clears the slot afterwards. The hollow panel's Remove button
  // keeps the same order.
  PushButton(kit, mirrorPanel, "Remove", "Remove", {0, -84}, {120, 30}).onClick.AddListener([ms, it] {
    ms->Stop();
    it->Clear();
  });

  RectTransform& hollowPanel = kit.Element("AutoHollow", &slot);
  hollowPanel.Fill();
  AutoHollowModifier& hollow = hollowPanel.gameObject().AddComponent<AutoHollowModifier>();
  AutoHollowModifier* h = &hollow;
  StopModifier& hollowStop = hollowPanel.gameObject().AddComponent<StopModifier>();
  hollowStop.onStop.AddListener([h] { h->Stop(); });
  // This header has no button, so it is taken out of hit testing.
  Header(kit, hollowPanel, "Auto hollow (every 5 s)").raycastTarget = false;
  for (const CheckRow& row : {CheckRow{"All", 0, 120, &hollow.all, [h] { h->SetAll(); }},
                              CheckRow{"Steady", 128, 128, &hollow.steady, [h] { h->SetSteady(); }}})
    CheckRowOf(kit, hollowPanel, row);
  StopModifier* hs = &hollowStop;
  PushButton(kit, hollowPanel, "Remove", "Remove", {0, -84}, {120, 30}).onClick.AddListener([hs, it] {
    hs->Stop();
    it->Clear();
  });
  return slot.gameObject();
}

// A button that runs a modifier once. T must be a component with `top`, `defColor` and `actColor`;
// it is returned so the caller can add what else it needs, such as the holder. At 88 wide and 94
// apart, three of them end at 288 in the side inspector's 300, leaving a margin of 12.
template <class T>
T& OneShot(WidgetKit& kit, RectTransform& parent, const std::string& label, Vector2 topLeft) {
  RectTransform& e = At(kit, label, parent, topLeft, {88, 34});
  T& shot = e.gameObject().AddComponent<T>();
  shot.top = &kit.Face(e, Theme::kUnitButton, Theme::kRadiusSmall);
  shot.defColor = Theme::kUnitButton;
  shot.actColor = Theme::kAccent;
  kit.Label(e, label);
  return shot;
}

// The second slot's top is -136 - 128 = -264 and its bottom -384, so the upright height of 404
// leaves 20 below it. Adding a slot means raising that height by 128.
GameObject& BuildModifierPanel(WidgetKit& kit, RectTransform& inspector, Holder& holder, bool upright) {
  // Upright, as high as its two slots need.
  RectTransform& panel =
      Panel(kit, inspector, UnitEditorScene::kModifierPanel, "Modifiers", upright ? 404 : 0);
  OneShot<HollowOnceModifier>(kit, panel, "Hollow", {12, -48}).holder = &holder;
  OneShot<ScaleModifier>(kit, panel, "Scale", {106, -48}).holder = &holder;
  OneShot<OptimizeModifier>(kit, panel, "Optimize", {200, -48});

  RectTransform& slots = kit.Element("Slots", &panel);
  // Covers the whole panel, so the offsets below count from the panel's top, just like those of
  // the one-shot buttons.
  slots.Fill();
  ModifierManager& manager = slots.gameObject().AddComponent<ModifierManager>();
  RectTransform& kind = At(kit, "Kind", slots, {12, -94}, {180, 32});
  kit.Face(kind, Theme::kLightField, Theme::kRadiusSmall);
  Dropdown& dropdown = kind.gameObject().AddComponent<Dropdown>();
  dropdown.options = {"Mirror", "Auto hollow"};
  ModifierManager* mm = &manager;
  PushButton(kit, slots, "Add", "Add", {200, -94}, {88, 32}).onClick.AddListener([mm] { mm->AddModifier(); });
  for (int i = 0; i < 2; ++i)
    manager.displays.push_back(&BuildSlot(kit, slots, i, -136 - 128.0f * static_cast<float>(i)));
  return panel.gameObject();
}

// The text question, hidden until a command asks: title, input field with its placeholder,
// submit and cancel.
Prompt& BuildPrompt(WidgetKit& kit) {
  // One dialog serves several commands, so the title, placeholder, submit and alternative texts
  // are created blank and handed to the Prompt to fill. Cancel has a fixed label.
  RectTransform& dialog = kit.Element(UnitEditorScene::kPrompt);
  dialog.Place({0.5f, 0.5f}, {0, 0}, Vector2(420, 190) * kit.Px(1));
  dialog.sortOrder = 100;
  kit.Face(dialog, Theme::kSidePanel, Theme::kRadiusDialog);
  Prompt& prompt = dialog.gameObject().AddComponent<Prompt>();
  prompt.holder = &dialog.gameObject();

  RectTransform& head = kit.Element("Title", &dialog);
  head.Stretch({0, 1}, {1, 1}, Vector2(16, -56) * kit.Px(1), Vector2(-16, -12) * kit.Px(1));
  prompt.title = &kit.Label(head, "", {Theme::kFontTitle, Theme::kInk, TextAnchor::MiddleCenter, true});

  RectTransform& box = kit.Element("Name", &dialog);
  box.Stretch({0, 1}, {1, 1}, Vector2(16, -110) * kit.Px(1), Vector2(-16, -68) * kit.Px(1));
  const Style typed{Theme::kFontLarge, Theme::kDarkInk, TextAnchor::MiddleLeft, false, true, 10};
  InputField& field = kit.TextField(box, Theme::kLightField, typed);
  prompt.input = field.textComponent;
  // The hint copies the typed text's style and changes just the colour, so both start at the same
  // spot in the field.
  Style hint = typed;
  hint.color = Theme::kPlaceholder;
  Text& placeholder = kit.Label(box, "", hint, "Placeholder");
  field.placeholder = &placeholder;
  prompt.placeholder = &placeholder;

  Prompt* p = &prompt;
  field.onSubmit.AddListener([p](const std::string&) { p->Submit(); });
  // The answers, in this order; the prompt spaces the ones a question offers across the row.
  RectTransform& answers = kit.Element("Answers", &dialog);
  answers.Stretch({0, 1}, {1, 1}, Vector2(16, -168) * kit.Px(1), Vector2(-16, -124) * kit.Px(1));
  // Scaled here because the prompt receives a plain number and does not go through the kit.
  prompt.answerGap = kit.Px(16);
  // Two answers fill the row: 420 less two margins of 16 is 388, and 2 * 186 + 16 = 388.
  const Vector2 answer{186, 44};
  Button& submit = PushButton(kit, answers, "Submit", "", {0, 0}, answer, Theme::kFontLarge);
  // Finds the label that PushButton has just created under the button.
  prompt.submitText = submit.gameObject().GetComponentInChildren<Text>();
  submit.onClick.AddListener([p] { p->Submit(); });
  Button& alternative = PushButton(kit, answers, "Alternative", "", {0, 0}, answer, Theme::kFontLarge);
  prompt.alternative = &alternative.gameObject();
  prompt.alternativeText = alternative.gameObject().GetComponentInChildren<Text>();
  alternative.onClick.AddListener([p] { p->Alternative(); });
  PushButton(kit, answers, "Cancel", "Cancel", {0, 0}, answer, Theme::kFontLarge).onClick.AddListener([p] {
    p->Stop();
  });
  dialog.gameObject().SetActive(false);
  return prompt;
}

// The command strip; upright, `columns` buttons to a row across `span` interface pixels.
RectTransform& BuildCommands(WidgetKit& kit, Prompt& prompt, look& turn, Holder& holder,
                             const Settings& settings, int columns, float span) {
  // Must equal the number of entries below. A larger value would leave trailing entries with null
  // names and empty actions.
  constexpr int kCount = 5;
  const float gap = 12, height = Theme::kTouchTarget;
  // Upright with a span of 408 and three columns, a button is (408 - 24) / 3 = 128 wide. In a
  // single row the width is fixed at 144.
  const float width =
      columns < kCount ? (span - gap * static_cast<float>(columns - 1)) / static_cast<float>(columns) : 144;
  // Rounds up: five buttons in three columns need (5 + 3 - 1) / 3 = 2 rows, and in five columns 1.
  const int rows = (kCount + columns - 1) / columns;
  RectTransform& strip = kit.Element(UnitEditorScene::kCommands);
  // The last gap is taken off again on both axes. Five columns give 5 * 156 - 12 = 768 by 48, and
  // two rows give a height of 2 * 60 - 12 = 108. Build reads this height to place the messages.
  const Vector2 size(static_cast<float>(std::min(columns, kCount)) * (width + gap) - gap,
                     static_cast<float>(rows) * (height + gap) - gap);
  // The side layout starts at 124, which is the tool bar's right edge at 112 and a gap of 12.
  strip.Place({0, 0}, Vector2(columns < kCount ? 12 : 124, 12) * kit.Px(1), size * kit.Px(1));
  strip.sortOrder = 10;
  NewModel& fresh = strip.gameObject().AddComponent<NewModel>();
  ToProject& save = strip.gameObject().AddComponent<ToProject>();
  ToObject& open = strip.gameObject().AddComponent<ToObject>();
  ToSTL& stl = strip.gameObject().AddComponent<ToSTL>();
  // The four commands share one prompt and one model.
  fresh.prompt = save.prompt = open.prompt = stl.prompt = &prompt;
  fresh.holder = save.holder = open.holder = stl.holder = &holder;
  save.settings = open.settings = stl.settings = &settings;
  fresh.saver = &save;
  fresh.look = &turn;
  fresh.pos = UnitEditorScene::kCameraOffset;
  // Facing from the camera's offset towards the origin, the same view LookAt gives in BuildWorld.
  fresh.rot = Quaternion::LookRotation(Vector3::Zero() - UnitEditorScene::kCameraOffset).EulerAngles();
  NewModel* n = &fresh;
  ToProject* s = &save;
  ToObject* o = &open;
  ToSTL* t = &stl;
  struct Entry {
    const char* name;
    const char* label;
    std::function<void()> act;
  } entries[kCount] = {{"NewModel", "New model", [n] { n->Prompt(); }},
                       {"ResetCamera", "Reset camera", [n] { n->ResetCam(); }},
                       {"SaveProject", "Save project", [s] { s->Prompt(); }},
                       {"OpenProject", "Open project", [o] { o->Prompt(); }},
                       {"ExportStl", "Export STL", [t] { t->Prompt(); }}};
  int i = 0;
  for (Entry& e : entries) {
    // Fills row by row. With three columns the fifth button, i = 4, lands in column 1 of the
    // second row.
    const Vector2 at(static_cast<float>(i % columns) * (width + gap),
                     -static_cast<float>(i / columns) * (height + gap));
    PushButton(kit, strip, e.name, e.label, at, {width, height}).onClick.AddListener(std::move(e.act));
    ++i;
  }
  return strip;
}

}  // namespace

// Components keep pointers to `units`, `settings` and `history`, so these must outlive the scene.
// `editingSceneIndex` is the scene that the back button loads.
void UnitEditorScene::Build(Scene& scene, UnitList& units, const Settings& settings, int editingSceneIndex,
                            UnitHistory* history) {
  const Services& services = scene.engine().services();
  const float ui = settings.InterfaceScale(services);
  // `ui` turns interface pixels into screen pixels, hence the division below. A screen 1080 wide
  // at a scale of 2.5 has a span of 1080 / 2.5 - 24 = 408.
  WidgetKit kit(scene, ui);
  // The screen's width in interface pixels, less the margins.
  const float span = static_cast<float>(services.screenWidth) / ui - 24;
  // A square screen counts as landscape.
  const bool portrait = services.screenWidth < services.screenHeight;
  UprightGrid grid;
  // Four cells and three gaps fill the span exactly: with 408, (408 - 24) / 4 = 96.
  grid.cell = (span - (UprightGrid::kColumns - 1) * UprightGrid::kGap) / UprightGrid::kColumns;
  // Points at a local, which is fine because BuildToolBar reads it during the call and stores
  // nothing from it.
  const UprightGrid* upright = portrait ? &grid : nullptr;
  Holder& holder = BuildWorld(scene, units, history);
  look& turn = BuildViewSurface(kit, settings);
  Toolkit tools = BuildToolkit(scene, holder);
  BuildToolBar(kit, holder, upright);

  // Upright, its top edge is 116 + 12 = 128 below the screen's top, clear of the tool rows.
  // Otherwise it is a column 300 wide on the right.
  RectTransform& inspector = kit.Element(kInspector);
  if (portrait)
    inspector.Stretch({0, 0}, {1, 1}, Vector2(12, 12) * kit.Px(1),
                      Vector2(-12, -UprightGrid::kTop - 12) * kit.Px(1));
  else
    inspector.Stretch({1, 0}, {1, 1}, Vector2(-312, 12) * kit.Px(1), Vector2(-12, -12) * kit.Px(1));
  inspector.sortOrder = 10;
  tools.coloring->inspectorPanel = &BuildShadePanel(kit, inspector, portrait ? span : 0);
  tools.coloring->inspectorHolder = &inspector.gameObject();
  tools.modifiers->inspectorPanel = &BuildModifierPanel(kit, inspector, holder, portrait);
  tools.modifiers->inspectorHolder = &inspector.gameObject();
  // Removing gets the inspector but no panel of its own, and Building's panel is the hint below,
  // which lies outside the inspector.
  tools.removing->inspectorHolder = &inspector.gameObject();
  tools.building->inspectorHolder = &inspector.gameObject();

  RectTransform& hint = kit.Element(kBuildPanel);
  if (portrait)
    hint.Place({0.5f, 1}, {0, -kit.Px(UprightGrid::kTop + 12)}, Vector2(span, 40) * kit.Px(1));
  else
    hint.Place({0.5f, 1}, {0, -kit.Px(12)}, Vector2(420, 40) * kit.Px(1));
  hint.sortOrder = 10;
  // The hint lies over the 3D view, so its face must let taps through to the surface beneath.
  kit.Face(hint, Theme::kSidePanel, Theme::kRadiusLarge).raycastTarget = false;
  hint.gameObject().AddComponent<ToolPanel>();
  kit.Label(hint, "Tap a face to build a unit on it");
  tools.building->inspectorPanel = &hint.gameObject();

  // The tools start as the selected Build button says: build on, panels hidden.
  tools.modifiers->inspectorPanel->SetActive(false);
  tools.coloring->inspectorPanel->SetActive(false);
  // The hint is left active, as it belongs to the Build tool that starts selected.
  inspector.gameObject().SetActive(false);

  RectTransform& back = kit.Element(kBackButton);
  // Upright, the button spans the first two cells and the gap between them. With cells of 96 that
  // is 200, and Undo begins at 208. The bar and this button share the same top left corner, which
  // keeps them aligned.
  const Vector2 backSize = portrait ? Vector2(2 * grid.cell + UprightGrid::kGap, UprightGrid::kRow)
                                    : Vector2(100, Theme::kTouchTarget);
  back.Place({0, 1}, Vector2(12, -12) * kit.Px(1), backSize * kit.Px(1));
  back.sortOrder = 10;
  kit.Face(back, Theme::kUnitButton, Theme::kRadiusLarge);
  kit.Label(back, kBackLabel, {Theme::kFontSmall});
  RectTransform& commands =
      BuildCommands(kit, BuildPrompt(kit), turn, holder, settings, portrait ? 3 : 5, span);
  if (portrait) {
    // The watcher lives on an object of its own, so switching the strip off does not switch off
    // the component that has to bring it back.
    GivesWay& way = scene.CreateGameObject("Commands Give Way").AddComponent<GivesWay>();
    way.target = &commands.gameObject();
    way.others = {&inspector.gameObject()};
  }
  // Messages above the command strip, clear of the tool bar and the inspector (upright, over
  // the inspector).
  const float messages = Theme::kMessageRows * (Theme::kMessageRowHeight + 2 * Theme::kGap);
  // The strip's size is in screen pixels, so it is divided back to interface pixels. Upright, 12 +
  // 108 + 12 = 132.
  const float above = 12 + commands.sizeDelta.y / kit.Px(1) + 12;
  // The side layout's 72 is the strip's 12 + 48 and a gap of 12, and -324 stays 12 clear of the
  // inspector. Three rows of 60 + 6 make the area 198 high.
  const Vector2 from = portrait ? Vector2(12, above) : Vector2(124, 72),
                to = portrait ? Vector2(-12, above + messages) : Vector2(-324, 72 + messages);
  kit.MessageBar(nullptr, {0, 0}, {1, 0}, from * kit.Px(1), to * kit.Px(1))
      .gameObject()
      .GetComponent<RectTransform>()
      ->sortOrder = 50;
  scene.engine().services().windowTitle = std::string("Unit editor \u2014 ") + ProjectDocument::kAppName;

  // The listener runs long after Build has returned, so it captures the engine's address and a
  // copy of the index, not Build's own parameters.
  Engine* engine = &scene.engine();
  back.gameObject().AddComponent<Button>().onClick.AddListener(
      [engine, editingSceneIndex] { engine->LoadSceneAsync(editingSceneIndex); });
}

}  // namespace vw
