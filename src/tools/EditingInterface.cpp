/*
 * Builds the touch surface, tool bar, palette and colour picker as scene objects and wires them to
 * one builder, one undo memory and one current colour. The tools all sit on the touch surface, and
 * the bar's buttons choose among them through ToolSelection by index. The painting tools, the
 * picker and the current-colour swatch hold the address of the same Color, so a change by one is
 * seen by the others. The builder, memory and colour therefore have to outlive the interface.
 */
#include "tools/EditingInterface.h"

#include <functional>
#include <memory>
#include <string>

#include "colour/ColorDisplay.h"
#include "colour/ColorPicker.h"
#include "colour/Palette.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "shell/MenuButton.h"
#include "shell/ShellWidgets.h"
#include "shell/UIButton.h"
#include "tools/Add.h"
#include "tools/Bucket.h"
#include "tools/BucketByColor.h"
#include "tools/ButtonState.h"
#include "tools/Fill.h"
#include "tools/Paint.h"
#include "tools/Pipette.h"
#include "tools/Remove.h"
#include "tools/ToolSelection.h"
#include "tools/Unfill.h"
#include "undo/Memory.h"

namespace vw {

namespace {

const Color kBarBackground{0.16f, 0.17f, 0.20f, 0.92f};
const Color kLit{1.0f, 0.80f, 0.20f, 1};
const Color kUnlit{0.72f, 0.73f, 0.76f, 1};
const Color kFrameActive{1.0f, 0.80f, 0.20f, 1};
const Color kFramePassive{0.25f, 0.27f, 0.30f, 1};
const Color kMarkerColor{1.0f, 0.80f, 0.10f, 1};
// The bar's buttons are dark: a press lightens them.
const Color kPressTint{1.8f, 1.8f, 1.8f, 1};

RectTransform& Element(Scene& s, const char* name, Transform* parent, Vector2 anchor, Vector2 offset,
                       Vector2 size) {
  auto& rt = s.CreateGameObject(name, parent).AddComponent<RectTransform>();
  rt.Place(anchor, offset, size);
  return rt;
}

// The label fills its parent; a caller that wants margins stretches the rect again afterwards.
Text& Label(Scene& s, Transform* parent, const std::string& text, int fontSize, Color color) {
  auto& rt = s.CreateGameObject("Label", parent).AddComponent<RectTransform>();
  rt.Fill();
  auto& label = rt.gameObject().AddComponent<Text>();
  label.text = text;
  label.fontSize = fontSize;
  label.color = color;
  label.bold = true;
  label.wrap = false;
  return label;
}

// A small cube in the middle of the cell, unlike any voxel, with white vertex colours for the
// standard material to tint.
std::shared_ptr<Mesh> MarkerMesh() {
  auto mesh = std::make_shared<Mesh>();
  const float h = 0.3f;
  std::vector<int32_t> triangles;
  // Each of the six faces gets four vertices of its own, 24 in all, because a corner needs a
  // different normal on each face it belongs to.
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {-1.0f, 1.0f}) {
      Vector3 n, u, v;
      n[axis] = sign;
      // Taking the next two axes in cyclic order makes u cross v point along the positive axis:
      // for axis 0, u is y and v is z.
      u[(axis + 1) % 3] = 1;
      v[(axis + 2) % 3] = 1;
      if (sign < 0) std::swap(u, v);  // keep the winding outward on both sides
      const int32_t base = static_cast<int32_t>(mesh->vertices.size());
      for (Vector2 c : {Vector2(-1, -1), Vector2(1, -1), Vector2(1, 1), Vector2(-1, 1)}) {
        // Each component is 1 or -1 before scaling, so the cube reaches from -0.3 to 0.3 around
        // the marker's position.
        mesh->vertices.push_back((n + u * c.x + v * c.y) * h);
        mesh->normals.push_back(n);
        mesh->colors.push_back(Color::White());
      }
      // The two triangles share the diagonal from corner 0 to corner 2; base shifts them to this
      // face's vertices, so the second face uses 4, 6, 5 and 4, 7, 6.
      for (int32_t i : {0, 2, 1, 0, 3, 2}) triangles.push_back(base + i);
    }
  }
  mesh->SetTriangles(std::move(triangles));
  mesh->RecalculateBounds();
  return mesh;
}

GameObject& CellMarker(Scene& s, const char* name) {
  GameObject& marker = s.CreateGameObject(name);
  // A marker stands in the cell in front of a face, where it could otherwise stop the ray of the
  // next touch.
  marker.layer = kIgnoreRaycastLayer;
  marker.AddComponent<MeshFilter>().mesh = MarkerMesh();
  auto material = std::make_shared<Material>("Standard");
  material->color = kMarkerColor;
  marker.AddComponent<MeshRenderer>().SetMaterial(material);
  // Starts where BoxTool parks it, out of the way until a first corner is placed.
  marker.transform().SetPosition(BoxTool::kHiddenMarker);
  return marker;
}

}  // namespace

EditingInterface BuildEditingInterface(Scene& s, MeshBuilder& builder, Memory& memory, Color& color,
                                       const EditingLayout& layout) {
  EditingInterface ui;
  // The sizes below are multiplied by this scale: at 1.5 the default bar is 114 pixels wide.
  const float k = layout.ui;
  // A region given by the caller is returned untouched and place is not called, so the default
  // positions never override the caller's layout.
  auto region = [&](RectTransform* given, const char* name, auto place) -> RectTransform& {
    if (given) return *given;
    auto& rt = s.CreateGameObject(name).AddComponent<RectTransform>();
    place(rt);
    return rt;
  };
  const float m = 12 * k, bar = 76 * k, pickerWidth = 280 * k, strip = 64 * k;
  RectTransform& barRegion = region(layout.toolBar, "ToolBar", [&](RectTransform& rt) {
    rt.Stretch({0, 0}, {0, 1}, {m, m}, {m + bar, -m});
  });
  RectTransform& pickerRegion = region(layout.colorPicker, "ColorPicker", [&](RectTransform& rt) {
    rt.Place({1, 1}, {-m, -m}, {pickerWidth, 320 * k});
  });
  RectTransform& paletteRegion = region(layout.palette, "Palette", [&](RectTransform& rt) {
    // At scale 1 the strip starts at 100 from the left (two margins of 12 and the bar's 76) and
    // ends 304 from the right, which leaves one margin beside the bar and the picker.
    rt.Stretch({0, 0}, {1, 0}, {2 * m + bar, m}, {-2 * m - pickerWidth, m + strip});
  });

  // The touch surface and its tools.
  GameObject* touchSurface = layout.touchSurface;
  if (!touchSurface) {
    auto& rt = s.CreateGameObject("TouchSurface").AddComponent<RectTransform>();
    rt.Fill();
    // The surface fills the screen, so it is sorted far below the panels to stay behind them.
    rt.sortOrder = -1000;
    // The image is invisible but gives the pointer something to hit.
    rt.gameObject().AddComponent<Image>().color = Color::Clear();
    touchSurface = &rt.gameObject();
  }
  ui.touchSurface = touchSurface;
  ui.add = &touchSurface->AddComponent<Add>();
  ui.remove = &touchSurface->AddComponent<Remove>();
  ui.paint = &touchSurface->AddComponent<Paint>();
  ui.pipette = &touchSurface->AddComponent<Pipette>();
  ui.fill = &touchSurface->AddComponent<Fill>();
  ui.unfill = &touchSurface->AddComponent<Unfill>();
  ui.bucket = &touchSurface->AddComponent<Bucket>();
  ui.bucketByColor = &touchSurface->AddComponent<BucketByColor>();
  ui.add->builder = ui.remove->builder = ui.paint->builder = ui.pipette->builder = &builder;
  ui.fill->builder = ui.unfill->builder = ui.bucket->builder = ui.bucketByColor->builder = &builder;
  ui.add->memory = ui.remove->memory = ui.paint->memory = &memory;
  ui.fill->memory = ui.unfill->memory = ui.bucket->memory = ui.bucketByColor->memory = &memory;
  ui.paint->color = ui.bucket->color = ui.bucketByColor->color = &color;
  // Fill and Unfill each get their own marker, so that placing or hiding one does not move the
  // other's.
  ui.fill->placeMarker = &CellMarker(s, "Fill Marker");
  ui.unfill->placeMarker = &CellMarker(s, "Unfill Marker");
  // The index in this list is the tool's id: it picks the name in kToolNames, the row, the
  // ButtonState id and the argument of SetTool. Reorder the list and the names together.
  const std::vector<Component*> tools = {ui.add,  ui.remove, ui.paint,  ui.pipette,
                                         ui.fill, ui.unfill, ui.bucket, ui.bucketByColor};

  // The tool bar: one row of the column per tool, then Undo and Redo, each a share of the
  // column's height so that they follow it.
  ui.toolSelection = &barRegion.gameObject().AddComponent<ToolSelection>();
  const float rows = static_cast<float>(tools.size() + 2);
  auto place = [&](RectTransform& rt, size_t i) {
    // Anchors count from the bottom while rows count from the top. With 10 rows, row 0 spans 1.0
    // to 0.9 and row 9 spans 0.1 to 0; the insets leave 6 scaled pixels between neighbours.
    const float top = 1 - static_cast<float>(i) / rows, bottom = 1 - static_cast<float>(i + 1) / rows;
    rt.Stretch({0, bottom}, {1, top}, {0, 3 * k}, {0, -3 * k});
  };
  auto row = [&](const char* name, size_t i) -> RectTransform& {
    auto& rt = s.CreateGameObject(name, &barRegion.transform()).AddComponent<RectTransform>();
    place(rt, i);
    auto& bg = rt.gameObject().AddComponent<Image>();
    bg.color = kBarBackground;
    bg.cornerRadius = 6 * k;
    return rt;
  };
  for (size_t i = 0; i < tools.size(); ++i) {
    RectTransform& rt = row(kToolNames[i], i);
    Text& label = Label(s, &rt.transform(), kToolNames[i], static_cast<int>(13 * k), kUnlit);
    // Replaces the full stretch set by Label: the text starts at 10, just past the lamp, which
    // ends at 9.
    label.gameObject().GetComponent<RectTransform>()->Stretch({0, 0}, {1, 1}, {10 * k, 0}, {-2 * k, 0});
    auto& lamp = s.CreateGameObject("Lamp", &rt.transform()).AddComponent<RectTransform>();
    lamp.Stretch({0, 0.2f}, {0, 0.8f}, {4 * k, 0}, {9 * k, 0});
    auto& lampImage = lamp.gameObject().AddComponent<Image>();
    lampImage.color = kUnlit;
    lampImage.cornerRadius = 2 * k;
    // The lamp lies on top of the button and must let the press through to it.
    lampImage.raycastTarget = false;
    auto& state = rt.gameObject().AddComponent<ButtonState>();
    state.id = static_cast<int>(i);
    state.active = kLit;
    state.passive = kUnlit;
    state.images = {&lampImage};
    state.text = {&label};
    auto& button = rt.gameObject().AddComponent<UIButton>();
    // UIButton multiplies the row's own background by this, so its red goes from 0.16 to 0.288
    // while pressed.
    button.multiplier = kPressTint;
    // Copied into a local because the listener outlives this function; a reference to ui would
    // dangle.
    ToolSelection* selection = ui.toolSelection;
    const int id = static_cast<int>(i);
    // PointerUp fires only when the pointer has barely moved, so a drag that starts on the bar
    // does not switch tools.
    button.PointerUp.AddListener([selection, id] { selection->SetTool(id); });
    ui.toolButtons.push_back(&button);
    ui.toolStates.push_back(&state);
  }
  ui.toolSelection->buttons = ui.toolStates;
  ui.toolSelection->tools = tools;
  Memory* history = &memory;
  for (int j = 0; j < 2; ++j) {
    const char* name = j == 0 ? "Undo" : "Redo";
    // j is captured by value, since the action runs long after the loop variable is gone.
    std::function<void()> action = [history, j] { j == 0 ? history->Undo() : history->Redo(); };
    MenuButton& menu = ShellWidgets::Menu(s, &barRegion.transform(), name, name, action, kBarBackground);
    // Undo and Redo take rows 8 and 9, the two that were added to the number of tools.
    place(*menu.gameObject().GetComponent<RectTransform>(), tools.size() + static_cast<size_t>(j));
    menu.gameObject().GetComponent<Image>()->cornerRadius = 6 * k;
    // Relies on ShellWidgets::Menu making the label the button's first child; a different order
    // there would break this line.
    Text& label = *menu.transform().children()[0]->gameObject().GetComponent<Text>();
    label.fontSize = static_cast<int>(14 * k);
    label.color = Color::White();
    label.bold = true;
    label.wrap = false;
    (j == 0 ? ui.undoButton : ui.redoButton) = &menu;
  }

  // The palette: a row of slots in the middle of its strip.
  const float slot = 52 * k;
  auto& slots = s.CreateGameObject("Slots", &paletteRegion.transform()).AddComponent<RectTransform>();
  // The row is as wide as its slots together, so a longer kStartPalette widens it and it stays
  // centred.
  slots.Place({0.5f, 0.5f}, {0, 0}, {slot * static_cast<float>(std::size(kStartPalette)), slot});
  ui.palette = &slots.gameObject().AddComponent<Palette>();
  ui.palette->active = kFrameActive;
  ui.palette->passive = kFramePassive;
  ui.palette->defColor = Color::White();
  for (size_t j = 0; j < std::size(kStartPalette); ++j) {
    // The offset is the middle of the slot: at scale 1, slot 2 is centred at 52 * 2.5 = 130, and
    // its 46 pixel frame leaves 6 to the next.
    auto& frame = Element(s, "Slot", &slots.transform(), {0, 0.5f},
                          {slot * (static_cast<float>(j) + 0.5f), 0}, {slot - 6 * k, slot - 6 * k});
    frame.pivot = {0.5f, 0.5f};
    auto& frameImage = frame.gameObject().AddComponent<Image>();
    frameImage.color = kFramePassive;
    frameImage.cornerRadius = 8 * k;
    ui.palette->slots.push_back(&frameImage);
    // Ten pixels smaller than the frame at scale 1, so a 5 pixel border stays visible for the
    // active and passive colours.
    auto& swatch =
        Element(s, "Swatch", &frame.transform(), {0.5f, 0.5f}, {0, 0}, {slot - 16 * k, slot - 16 * k});
    auto& swatchImage = swatch.gameObject().AddComponent<Image>();
    swatchImage.color = kStartPalette[j];
    swatchImage.cornerRadius = 5 * k;
    // The Button is on the frame, so the swatch covering it must not take the pointer.
    swatchImage.raycastTarget = false;
    auto& button = frame.gameObject().AddComponent<Button>();
    Palette* palette = ui.palette;
    const int index = static_cast<int>(j);
    button.onClick.AddListener([palette, index] { palette->SelectSlot(index); });
    ui.slotButtons.push_back(&button);
  }

  // The current-colour swatch at the region's top right; below it the picker panel, hidden
  // until the swatch wakes and shows it, so that the picker wakes at start.
  auto& panel = s.CreateGameObject("Picker Panel", &pickerRegion.transform()).AddComponent<RectTransform>();
  // In a default region 320 high, the panel's 252 and the swatch's 56 leave a gap of 12 between
  // them.
  panel.Stretch({0, 0}, {1, 0}, {0, 0}, {0, 252 * k});
  auto& panelImage = panel.gameObject().AddComponent<Image>();
  panelImage.color = kBarBackground;
  panelImage.cornerRadius = 8 * k;
  panel.gameObject().SetActive(false);
  ui.pickerPanel = &panel.gameObject();
  auto& hue = s.CreateGameObject("Hue", &panel.transform()).AddComponent<RectTransform>();
  hue.Stretch({0, 1}, {1, 1}, {14 * k, -40 * k}, {-14 * k, -14 * k});
  ui.hueSlider = &hue.gameObject().AddComponent<Slider>();
  // Set without notifying; the listener that refreshes the picker is attached further down, once
  // the picker exists.
  ui.hueSlider->SetValueWithoutNotify(0.6f);
  auto& square = s.CreateGameObject("Saturation Value", &panel.transform()).AddComponent<RectTransform>();
  // The square ends 54 below the panel's top, 14 under the hue slider, whose lower edge is at 40.
  square.Stretch({0, 0}, {1, 1}, {14 * k, 14 * k}, {-14 * k, -54 * k});
  auto& squareImage = square.gameObject().AddComponent<Image>();
  // The image and the picker share this one material, so what the picker changes in it shows in
  // the square.
  auto spectrum = std::make_shared<Material>("HueSquare");
  squareImage.material = spectrum;
  ui.pickerSquare = &square;
  ui.pickerMarker = &Element(s, "Marker", &square.transform(), {0.5f, 0.5f}, {0, 0}, {16 * k, 16 * k});
  auto& markerImage = ui.pickerMarker->gameObject().AddComponent<Image>();
  markerImage.sprite = "circle";
  // Lets a press on the marker reach the square beneath it, where the picker is; the ring does the
  // same.
  markerImage.raycastTarget = false;
  auto& ring = Element(s, "Ring", &ui.pickerMarker->transform(), {0.5f, 0.5f}, {0, 0}, {8 * k, 8 * k});
  auto& ringImage = ring.gameObject().AddComponent<Image>();
  ringImage.sprite = "circle";
  ringImage.color = Color::Black();
  ringImage.raycastTarget = false;
  ui.picker = &square.gameObject().AddComponent<ColorPicker>();
  ui.picker->color = &color;
  ui.picker->marker = ui.pickerMarker;
  ui.picker->spectrum = spectrum;
  ui.picker->slider = ui.hueSlider;
  ColorPicker* picker = ui.picker;
  ui.hueSlider->onValueChanged.AddListener([picker](float) { picker->Refresh(); });

  auto& current = Element(s, "Current Color", &pickerRegion.transform(), {1, 1}, {0, 0}, {56 * k, 56 * k});
  // Anchor and pivot are both the top right corner, so a zero offset sets the swatch flush into
  // the region's corner.
  current.pivot = {1, 1};
  auto& currentImage = current.gameObject().AddComponent<Image>();
  // Half of the 56 pixel side, which rounds the square into a circle.
  currentImage.cornerRadius = 28 * k;
  ui.colorDisplay = &current.gameObject().AddComponent<ColorDisplay>();
  ui.colorDisplay->picker = &panel.gameObject();
  ui.colorDisplay->color = &color;
  ui.colorButton = &current.gameObject().AddComponent<Button>();
  ColorDisplay* display = ui.colorDisplay;
  ui.colorButton->onClick.AddListener([display] { display->TogglePicker(); });

  return ui;
}

}  // namespace vw
