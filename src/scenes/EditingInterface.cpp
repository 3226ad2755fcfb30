#include "scenes/EditingInterface.h"

#include <functional>
#include <iterator>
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
#include "scenes/Theme.h"
#include "scenes/WidgetKit.h"
#include "shell/ButtonState.h"
#include "shell/MenuButton.h"
#include "shell/UIButton.h"
#include "tools/Add.h"
#include "tools/Bucket.h"
#include "tools/BucketByColor.h"
#include "tools/Fill.h"
#include "tools/Paint.h"
#include "tools/Pipette.h"
#include "tools/Remove.h"
#include "tools/ToolPreview.h"
#include "tools/ToolSelection.h"
#include "tools/Unfill.h"
#include "undo/Memory.h"

namespace vw {

namespace {

// A hidden object of the preview, drawn flat in its material's colour.
GameObject& PreviewPart(Scene& s, const char* name, std::shared_ptr<Mesh> mesh) {
  GameObject& o = s.CreateGameObject(name);
  o.layer = kIgnoreRaycastLayer;
  o.AddComponent<MeshFilter>().mesh = std::move(mesh);
  o.AddComponent<MeshRenderer>().SetMaterial(std::make_shared<Material>("Unlit"));
  o.SetActive(false);
  return o;
}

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

}  // namespace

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
  ui.fill->placeMarker = &CellMarker(s, "Fill Marker");
  ui.unfill->placeMarker = &CellMarker(s, "Unfill Marker");
  ui.preview = &touchSurface->AddComponent<ToolPreview>();
  ui.preview->ghost = &PreviewPart(s, "Preview Ghost", ToolPreview::CubeMesh(1));
  ui.preview->box = &PreviewPart(s, "Preview Box", ToolPreview::CubeMesh(1));
  ui.preview->outline = &PreviewPart(s, "Preview Outline",
                                     ToolPreview::OutlineMesh(Vector3::One(), ToolPreview::kOutlineWidth));
  ui.preview->paintColor = &color;
  ui.preview->addColor = Theme::kPreviewAdd;
  ui.preview->removeColor = Theme::kPreviewRemove;
  ui.preview->pickColor = Theme::kPreviewPick;

  // The tool bar: one row of the column per tool, then Undo and Redo, each a share of the
  // column's height so that they follow it. A button selects the tool of its own row.
  struct ToolRow {
    const char* name;
    Component* tool;
  };
  const ToolRow toolRows[] = {
      {"Add", ui.add},   {"Remove", ui.remove}, {"Paint", ui.paint},   {"Pipette", ui.pipette},
      {"Fill", ui.fill}, {"Unfill", ui.unfill}, {"Bucket", ui.bucket}, {"By colour", ui.bucketByColor}};
  Memory* history = &memory;
  struct HistoryRow {
    const char* name;
    std::function<void()> action;
    MenuButton** slot;
  };
  const HistoryRow historyRows[] = {{"Undo", [history] { history->Undo(); }, &ui.undoButton},
                                    {"Redo", [history] { history->Redo(); }, &ui.redoButton}};
  ui.toolSelection = &barRegion.gameObject().AddComponent<ToolSelection>();
  const float rows = static_cast<float>(std::size(toolRows) + std::size(historyRows));
  auto place = [&](RectTransform& rt, size_t i) {
    const float top = 1 - static_cast<float>(i) / rows, bottom = 1 - static_cast<float>(i + 1) / rows;
    rt.Stretch({0, bottom}, {1, top}, {0, kit.Px(Theme::kGap)}, {0, -kit.Px(Theme::kGap)});
  };
  for (const ToolRow& row : toolRows) {
    const int id = static_cast<int>(ui.toolSelection->tools.size());
    ui.toolSelection->tools.push_back(row.tool);
    RectTransform& rt = kit.Element(row.name, &barRegion);
    place(rt, static_cast<size_t>(id));
    ButtonState& state =
        kit.LampButton(rt, row.name, id, Theme::kBar, Theme::kRadiusSmall,
                       {Theme::kFontTiny, Theme::kUnlit, TextAnchor::MiddleCenter, true, false},
                       {{0, 0.2f}, {0, 0.8f}, {4, 0}, {9, 0}});
    // The lamp stands at the left edge; the label keeps clear of it.
    state.text[0]->rectTransform()->Stretch({0, 0}, {1, 1}, {kit.Px(10), 0}, {-kit.Px(2), 0});
    auto& button = rt.gameObject().AddComponent<UIButton>();
    button.multiplier = Theme::kPressTint;
    ToolSelection* selection = ui.toolSelection;
    button.PointerUp.AddListener([selection, id] { selection->SetTool(id); });
    ui.toolButtons.push_back(&button);
    ui.toolStates.push_back(&state);
  }
  ui.toolSelection->buttons = ui.toolStates;
  ui.preview->tools = ui.toolSelection->tools;
  size_t next = std::size(toolRows);
  for (const HistoryRow& row : historyRows) {
    RectTransform& rt = kit.Element(row.name, &barRegion);
    MenuButton& menu =
        kit.HoldButton(rt, row.name, row.action, Theme::kBar,
                       {Theme::kFontSmall, Theme::kBright, TextAnchor::MiddleCenter, true, false});
    place(rt, next++);
    *row.slot = &menu;
  }

  // The palette: a row of slots in the middle of its strip.
  const float slot = kit.Px(52);
  RectTransform& slots = kit.Element("Slots", &paletteRegion);
  slots.Place({0.5f, 0.5f}, {0, 0}, {slot * static_cast<float>(std::size(kStartPalette)), slot});
  ui.palette = &slots.gameObject().AddComponent<Palette>();
  ui.palette->active = Theme::kLit;
  ui.palette->passive = Theme::kSlotFrame;
  ui.palette->defColor = Color::White();
  for (size_t j = 0; j < std::size(kStartPalette); ++j) {
    RectTransform& frame = kit.Element("Slot", &slots);
    frame.Place({0, 0.5f}, {slot * (static_cast<float>(j) + 0.5f), 0}, {slot - kit.Px(6), slot - kit.Px(6)});
    frame.pivot = {0.5f, 0.5f};
    ui.palette->slots.push_back(&kit.Face(frame, Theme::kSlotFrame, Theme::kRadius));
    RectTransform& swatch = kit.Element("Swatch", &frame);
    swatch.Place({0.5f, 0.5f}, {0, 0}, {slot - kit.Px(16), slot - kit.Px(16)});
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
  panel.Stretch({0, 0}, {1, 0}, {0, 0}, {0, kit.Px(252)});
  kit.Face(panel, Theme::kBar, Theme::kRadius);
  panel.gameObject().SetActive(false);
  ui.pickerPanel = &panel.gameObject();
  // The hue slider over a bar of every hue, spanning exactly the knob's travel (the painter
  // keeps the knob's radius, 0.42 of the slider's height, off each end).
  const float hueHeight = kit.Px(26), knob = 0.42f * hueHeight;
  RectTransform& hueBar = kit.Element("Hue Bar", &panel);
  hueBar.Stretch({0, 1}, {1, 1}, {kit.Px(14) + knob, -kit.Px(14) - hueHeight * 0.72f},
                 {-kit.Px(14) - knob, -kit.Px(14) - hueHeight * 0.28f});
  Image& hueImage = kit.Face(hueBar, Color::White());
  hueImage.material = std::make_shared<Material>("HueBar");
  hueImage.raycastTarget = false;
  RectTransform& hue = kit.Element("Hue", &panel);
  hue.Stretch({0, 1}, {1, 1}, {kit.Px(14), -kit.Px(14) - hueHeight}, {-kit.Px(14), -kit.Px(14)});
  ui.hueSlider = &hue.gameObject().AddComponent<Slider>();
  ui.hueSlider->trackColor = ui.hueSlider->fillColor = Color::Clear();
  ui.hueSlider->SetValueWithoutNotify(0.6f);
  RectTransform& square = kit.Element("Saturation Value", &panel);
  square.Stretch({0, 0}, {1, 1}, {kit.Px(14), kit.Px(14)}, {-kit.Px(14), -kit.Px(54)});
  auto& squareImage = square.gameObject().AddComponent<Image>();
  auto spectrum = std::make_shared<Material>("HueSquare");
  squareImage.material = spectrum;
  ui.pickerSquare = &square;
  ui.pickerMarker = &kit.Element("Marker", &square);
  ui.pickerMarker->Place({0.5f, 0.5f}, {0, 0}, {kit.Px(16), kit.Px(16)});
  // Two rings, light outside and dark inside, readable on any colour; the middle shows the
  // picked colour itself.
  auto& markerImage = ui.pickerMarker->gameObject().AddComponent<Image>();
  markerImage.sprite = "ring";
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
  ui.hueSlider->onValueChanged.AddListener([picker](float) { picker->Refresh(); });

  const float swatchSide = kit.Px(Theme::kSwatchSize);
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
