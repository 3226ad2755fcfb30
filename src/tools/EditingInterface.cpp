#include "tools/EditingInterface.h"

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
const Color kMarkerColor{1.0f, 0.80f, 0.20f, 0.55f};

RectTransform& Element(Scene& s, const char* name, Transform* parent, Vector2 anchor, Vector2 offset,
                       Vector2 size) {
  auto& rt = s.CreateGameObject(name, parent).AddComponent<RectTransform>();
  rt.Place(anchor, offset, size);
  return rt;
}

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

Button& TextButton(Scene& s, const char* name, Transform* parent, Vector2 anchor, Vector2 offset,
                   Vector2 size, const std::string& text) {
  auto& rt = Element(s, name, parent, anchor, offset, size);
  auto& bg = rt.gameObject().AddComponent<Image>();
  bg.color = kBarBackground;
  bg.cornerRadius = 6;
  Label(s, &rt.transform(), text, 18, Color::White());
  return rt.gameObject().AddComponent<Button>();
}

// A unit cube a little larger than a cell, so that it shows around a voxel it overlaps.
std::shared_ptr<Mesh> MarkerMesh() {
  auto mesh = std::make_shared<Mesh>();
  const float h = 0.53f;
  std::vector<int32_t> triangles;
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {-1.0f, 1.0f}) {
      Vector3 n, u, v;
      n[axis] = sign;
      u[(axis + 1) % 3] = 1;
      v[(axis + 2) % 3] = 1;
      if (sign < 0) std::swap(u, v);  // keep the winding outward on both sides
      const int32_t base = static_cast<int32_t>(mesh->vertices.size());
      for (Vector2 c : {Vector2(-1, -1), Vector2(1, -1), Vector2(1, 1), Vector2(-1, 1)}) {
        mesh->vertices.push_back((n + u * c.x + v * c.y) * h);
        mesh->normals.push_back(n);
      }
      for (int32_t i : {0, 2, 1, 0, 3, 2}) triangles.push_back(base + i);
    }
  }
  mesh->SetTriangles(std::move(triangles));
  mesh->RecalculateBounds();
  return mesh;
}

GameObject& CellMarker(Scene& s, const char* name) {
  GameObject& marker = s.CreateGameObject(name);
  marker.layer = kIgnoreRaycastLayer;
  marker.AddComponent<MeshFilter>().mesh = MarkerMesh();
  auto material = std::make_shared<Material>("Standard");
  material->color = kMarkerColor;
  marker.AddComponent<MeshRenderer>().SetMaterial(material);
  marker.transform().SetPosition(BoxTool::kHiddenMarker);
  return marker;
}

}  // namespace

EditingInterface BuildEditingInterface(Scene& s, Transform* parent, MeshBuilder& builder, Memory& memory,
                                       GameObject* touchSurface) {
  EditingInterface ui;

  // The touch surface and its tools.
  if (!touchSurface) {
    auto& rt = s.CreateGameObject("Touch Surface", parent).AddComponent<RectTransform>();
    rt.Fill();
    rt.sortOrder = -1000;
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
  ui.fill->placeMarker = &CellMarker(s, "Fill Marker");
  ui.unfill->placeMarker = &CellMarker(s, "Unfill Marker");
  const std::vector<Component*> tools = {ui.add,  ui.remove, ui.paint,  ui.pipette,
                                         ui.fill, ui.unfill, ui.bucket, ui.bucketByColor};

  // The tool bar: a column at the left edge.
  auto& bar =
      Element(s, "Tool Bar", parent, {0, 1}, {12, -12}, {120, 50.0f * static_cast<float>(tools.size())});
  bar.pivot = {0, 1};
  ui.toolSelection = &bar.gameObject().AddComponent<ToolSelection>();
  for (size_t i = 0; i < tools.size(); ++i) {
    auto& rt =
        Element(s, kToolNames[i], &bar.transform(), {0, 1}, {0, -50.0f * static_cast<float>(i)}, {120, 44});
    rt.pivot = {0, 1};
    auto& bg = rt.gameObject().AddComponent<Image>();
    bg.color = kBarBackground;
    bg.cornerRadius = 6;
    Text& label = Label(s, &rt.transform(), kToolNames[i], 18, kUnlit);
    auto& lamp = Element(s, "Lamp", &rt.transform(), {0, 0.5f}, {8, 0}, {6, 28});
    lamp.pivot = {0, 0.5f};
    auto& lampImage = lamp.gameObject().AddComponent<Image>();
    lampImage.color = kUnlit;
    lampImage.raycastTarget = false;
    auto& state = rt.gameObject().AddComponent<ButtonState>();
    state.id = static_cast<int>(i);
    state.active = kLit;
    state.passive = kUnlit;
    state.images = {&lampImage};
    state.text = {&label};
    auto& button = rt.gameObject().AddComponent<Button>();
    ToolSelection* selection = ui.toolSelection;
    const int id = static_cast<int>(i);
    button.onClick.AddListener([selection, id] { selection->SetTool(id); });
    ui.toolButtons.push_back(&button);
    ui.toolStates.push_back(&state);
  }
  ui.toolSelection->buttons = ui.toolStates;
  ui.toolSelection->tools = tools;

  // Undo and Redo under the tool bar.
  const float below = -12 - 50.0f * static_cast<float>(tools.size()) - 10;
  ui.undoButton = &TextButton(s, "Undo", parent, {0, 1}, {12 + 28, below - 22}, {56, 44}, "Undo");
  ui.redoButton = &TextButton(s, "Redo", parent, {0, 1}, {12 + 92, below - 22}, {56, 44}, "Redo");
  Memory* history = &memory;
  ui.undoButton->onClick.AddListener([history] { history->Undo(); });
  ui.redoButton->onClick.AddListener([history] { history->Redo(); });

  // The palette row along the bottom edge.
  auto& row = Element(s, "Palette", parent, {0.5f, 0}, {0, 12}, {52.0f * std::size(kStartPalette), 52});
  row.pivot = {0.5f, 0};
  ui.palette = &row.gameObject().AddComponent<Palette>();
  ui.palette->active = kFrameActive;
  ui.palette->passive = kFramePassive;
  ui.palette->defColor = Color::White();
  for (size_t j = 0; j < std::size(kStartPalette); ++j) {
    auto& frame =
        Element(s, "Slot", &row.transform(), {0, 0.5f}, {26 + 52.0f * static_cast<float>(j), 0}, {46, 46});
    auto& frameImage = frame.gameObject().AddComponent<Image>();
    frameImage.color = kFramePassive;
    frameImage.cornerRadius = 8;
    ui.palette->slots.push_back(&frameImage);
    auto& swatch = Element(s, "Swatch", &frame.transform(), {0.5f, 0.5f}, {0, 0}, {36, 36});
    auto& swatchImage = swatch.gameObject().AddComponent<Image>();
    swatchImage.color = kStartPalette[j];
    swatchImage.cornerRadius = 5;
    swatchImage.raycastTarget = false;
    auto& button = frame.gameObject().AddComponent<Button>();
    Palette* palette = ui.palette;
    const int slot = static_cast<int>(j);
    button.onClick.AddListener([palette, slot] { palette->SelectSlot(slot); });
    ui.slotButtons.push_back(&button);
  }

  // The picker panel at the top right, below the swatch that opens and closes it. It starts
  // hidden; the swatch shows it when it wakes, so that the picker wakes at start.
  auto& panel = Element(s, "Color Picker", parent, {1, 1}, {-12, -80}, {264, 250});
  panel.pivot = {1, 1};
  auto& panelImage = panel.gameObject().AddComponent<Image>();
  panelImage.color = kBarBackground;
  panelImage.cornerRadius = 8;
  panel.gameObject().SetActive(false);
  ui.pickerPanel = &panel.gameObject();
  auto& hue = Element(s, "Hue", &panel.transform(), {0.5f, 1}, {0, -24}, {240, 24});
  ui.hueSlider = &hue.gameObject().AddComponent<Slider>();
  ui.hueSlider->SetValueWithoutNotify(0.6f);
  auto& square = Element(s, "Saturation Value", &panel.transform(), {0.5f, 0}, {0, 102}, {240, 180});
  auto& squareImage = square.gameObject().AddComponent<Image>();
  auto spectrum = std::make_shared<Material>("HueSquare");
  squareImage.material = spectrum;
  ui.pickerSquare = &square;
  ui.pickerMarker = &Element(s, "Marker", &square.transform(), {0.5f, 0.5f}, {0, 0}, {14, 14});
  auto& markerImage = ui.pickerMarker->gameObject().AddComponent<Image>();
  markerImage.sprite = "circle";
  markerImage.raycastTarget = false;
  ui.picker = &square.gameObject().AddComponent<ColorPicker>();
  ui.picker->marker = ui.pickerMarker;
  ui.picker->spectrum = spectrum;
  ui.picker->slider = ui.hueSlider;
  ColorPicker* picker = ui.picker;
  ui.hueSlider->onValueChanged.AddListener([picker](float) { picker->Refresh(); });

  auto& current = Element(s, "Current Color", parent, {1, 1}, {-40, -40}, {56, 56});
  auto& currentImage = current.gameObject().AddComponent<Image>();
  currentImage.cornerRadius = 28;
  ui.colorDisplay = &current.gameObject().AddComponent<ColorDisplay>();
  ui.colorDisplay->picker = &panel.gameObject();
  ui.colorButton = &current.gameObject().AddComponent<Button>();
  ColorDisplay* display = ui.colorDisplay;
  ui.colorButton->onClick.AddListener([display] { display->TogglePicker(); });

  return ui;
}

}  // namespace vw
