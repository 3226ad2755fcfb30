#include "scenes/FileWindows.h"

#include <string>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/RawImage.h"
#include "engine/RectTransform.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "export/PrintAtTreatstock.h"
#include "export/PrintPreview.h"
#include "projects/CheckPath.h"
#include "projects/Exporter.h"
#include "projects/FileExplorer.h"
#include "projects/Importer.h"
#include "projects/ProjectCommands.h"
#include "projects/RecentProjects.h"
#include "projects/RecentSlot.h"
#include "projects/VoxCommands.h"
#include "scenes/EditingScene.h"
#include "shell/SetShow.h"
#include "shell/SettingsManager.h"
#include "shell/UIPrompt.h"
#include "shell/WindowSelection.h"
#include "tools/ButtonState.h"
#include "world/MeshBuilder.h"

namespace vw {

namespace {

const Color kPanel{0.13f, 0.14f, 0.17f, 1};
const Color kRow{0.20f, 0.21f, 0.25f, 1};
const Color kInk{0.93f, 0.94f, 0.96f, 1};
const Color kDim{0.62f, 0.64f, 0.68f, 1};
const Color kLit{1.0f, 0.80f, 0.20f, 1};
const Color kAccent{0.25f, 0.55f, 0.95f, 1};

// Builds elements under one parent at one interface scale.
struct Kit {
  Scene& s;
  float k;

  RectTransform& Element(const char* name, RectTransform* parent) {
    return s.CreateGameObject(name, parent ? &parent->transform() : nullptr).AddComponent<RectTransform>();
  }
  // Horizontal band `i` of `n` bands of the parent (band 0 at the top), inset by `gap`.
  RectTransform& Band(const char* name, RectTransform& parent, float i, float n, float span = 1) {
    RectTransform& rt = Element(name, &parent);
    rt.Stretch({0, 1 - (i + span) / n}, {1, 1 - i / n}, {12 * k, 3 * k}, {-12 * k, -3 * k});
    return rt;
  }
  Image& Fill(RectTransform& rt, Color c, float radius) {
    Image& image = rt.gameObject().AddComponent<Image>();
    image.color = c;
    image.cornerRadius = radius * k;
    return image;
  }
  Text& Label(RectTransform& parent, const std::string& text, int size, Color c,
              TextAnchor align = TextAnchor::MiddleCenter, bool bold = false) {
    RectTransform& rt = Element("Label", &parent);
    rt.Fill();
    Text& t = rt.gameObject().AddComponent<Text>();
    t.text = text;
    t.fontSize = static_cast<int>(static_cast<float>(size) * k);
    t.color = c;
    t.alignment = align;
    t.bold = bold;
    return t;
  }
  // A labelled push button filling `rt`.
  Button& MakeButton(RectTransform& rt, const std::string& text, Color back = kRow) {
    Fill(rt, back, 8);
    Label(rt, text, 18, kInk, TextAnchor::MiddleCenter, true);
    return rt.gameObject().AddComponent<Button>();
  }
  // A window panel in the windows region, hidden until its tab shows it.
  RectTransform& Window(const char* name, RectTransform& region, float width) {
    RectTransform& rt = Element(name, &region);
    rt.Stretch({0, 0}, {0, 1}, {0, 0}, {width * k, 0});
    Fill(rt, kPanel, 12);
    return rt;
  }
  void Title(RectTransform& window, const char* text, float n) {
    RectTransform& band = Band("Title", window, 0, n);
    Label(band, text, 22, kInk, TextAnchor::MiddleLeft, true);
  }
};

RectTransform* Region(Scene& s, const char* name) {
  GameObject* o = s.Find(name);
  return o ? o->GetComponent<RectTransform>() : nullptr;
}

UIPrompt& BuildPrompt(Kit& kit, RectTransform* dialogs) {
  // The dialog's own element dims and covers the whole screen: nothing under it takes a press.
  RectTransform& cover = kit.Element("Confirm Dialog", dialogs);
  cover.Fill();
  kit.Fill(cover, Color(0, 0, 0, 0.45f), 0);
  RectTransform& box = kit.Element("Confirm Box", &cover);
  box.Place({0.5f, 0.5f}, {0, 0}, {520 * kit.k, 260 * kit.k});
  kit.Fill(box, kPanel, 14);
  UIPrompt& prompt = cover.gameObject().AddComponent<UIPrompt>();
  RectTransform& title = kit.Band("Title", box, 0, 5);
  prompt.title = &kit.Label(title, "", 24, kLit, TextAnchor::MiddleLeft, true);
  RectTransform& message = kit.Band("Message", box, 1, 5, 2.6f);
  prompt.message = &kit.Label(message, "", 17, kInk, TextAnchor::UpperLeft);
  prompt.message->wrap = true;
  for (int yes = 1; yes >= 0; --yes) {
    RectTransform& rt = kit.Element(yes ? "Yes" : "No", &box);
    rt.Stretch({yes ? 0.0f : 0.5f, 0}, {yes ? 0.5f : 1.0f, 0.24f}, {12 * kit.k, 12 * kit.k},
               {-12 * kit.k, 0});
    Button& button = kit.MakeButton(rt, yes ? "Yes" : "No", yes ? kAccent : kRow);
    UIPrompt* p = &prompt;
    const bool answer = yes != 0;
    button.onClick.AddListener([p, answer] { p->Hide(answer); });
  }
  cover.gameObject().SetActive(false);
  return prompt;
}

void BuildFileWindow(Kit& kit, RectTransform& window, FileWindows& out) {
  GameObject& o = window.gameObject();
  Exporter* exporter = &o.AddComponent<Exporter>();
  Importer* importer = &o.AddComponent<Importer>();
  exporter->explorer = importer->explorer = out.explorer;
  VoxCommands* vox = out.vox;
  ProjectCommands* commands = out.commands;
  const float n = static_cast<float>(std::size(FileWindows::kFileCommands)) + 1;
  kit.Title(window, "File", n);
  for (size_t i = 0; i < std::size(FileWindows::kFileCommands); ++i) {
    const char* name = FileWindows::kFileCommands[i];
    RectTransform& rt = kit.Band(name, window, static_cast<float>(i) + 1, n);
    Button& button = kit.MakeButton(rt, name);
    switch (i) {
      case 0:
        button.onClick.AddListener([commands] { commands->NewProject(); });
        break;
      case 1:
        button.onClick.AddListener([exporter] { exporter->SaveProject(); });
        break;
      case 2:
        button.onClick.AddListener([importer] { importer->ImportProject(); });
        break;
      case 3:
        button.onClick.AddListener([importer] { importer->ImportPalette(); });
        break;
      case 4:
        button.onClick.AddListener([exporter] { exporter->ExportSTL(); });
        break;
      case 5:
        button.onClick.AddListener([exporter] { exporter->ExportObj(); });
        break;
      case 6:
        button.onClick.AddListener([vox] { vox->ImportVox(); });
        break;
      default:
        button.onClick.AddListener([vox] { vox->ExportVox(); });
        break;
    }
    out.fileButtons.push_back(&button);
  }
}

void BuildRecentWindow(Kit& kit, RectTransform& window, FileWindows& out) {
  RecentProjects& recents = window.gameObject().AddComponent<RecentProjects>();
  const float n = 11.5f;
  kit.Title(window, "Recent projects", n);
  RectTransform& empty = kit.Band("No Recent Projects", window, 1, n);
  kit.Label(empty, "No saved projects yet", 17, kDim, TextAnchor::MiddleLeft);
  recents.emptyPlaceholder = &empty.gameObject();
  for (int i = 0; i < 10; ++i) {
    RectTransform& row = kit.Band("Recent Slot", window, static_cast<float>(i) + 1.5f, n);
    kit.Fill(row, kRow, 8);
    RecentSlot& slot = row.gameObject().AddComponent<RecentSlot>();
    RectTransform& left = kit.Element("Name", &row);
    left.Stretch({0, 0}, {0.55f, 1}, {10 * kit.k, 0}, {0, 0});
    slot.name = &kit.Label(left, "", 16, kInk, TextAnchor::MiddleLeft, true);
    RectTransform& date = kit.Element("Date", &row);
    date.Stretch({0.55f, 0.5f}, {1, 1}, {0, 0}, {-10 * kit.k, 0});
    slot.date = &kit.Label(date, "", 13, kDim, TextAnchor::MiddleRight);
    RectTransform& voxels = kit.Element("Voxels", &row);
    voxels.Stretch({0.55f, 0}, {1, 0.5f}, {0, 0}, {-10 * kit.k, 0});
    slot.voxels = &kit.Label(voxels, "", 13, kDim, TextAnchor::MiddleRight);
    RecentSlot* s = &slot;
    row.gameObject().AddComponent<Button>().onClick.AddListener([s] { s->Load(); });
    recents.slots.push_back(&slot);
    row.gameObject().SetActive(false);
  }
  out.recents = &recents;
}

void BuildPrintWindow(Kit& kit, RectTransform& window, MeshBuilder& builder, FileWindows& out) {
  kit.Title(window, "Print preview", 12);
  // The export mesh carries no colours: the preview shows the print's shape in one warm tone.
  auto material = std::make_shared<Material>("Standard");
  material->name = "Print Preview";
  material->color = Color(0.86f, 0.56f, 0.32f, 1);
  PrintPreview::Rig rig = PrintPreview::BuildRig(kit.s, window.gameObject(), builder, material,
                                                 FileWindows::kPictureSize, FileWindows::kPictureSize);
  rig.preview->bias = 1;
  rig.preview->spinSpeed = 30;
  RectTransform& picture = kit.Element("Print Picture", &window);
  picture.Place({0.5f, 1}, {0, -56 * kit.k}, {400 * kit.k, 400 * kit.k});
  RawImage& raw = picture.gameObject().AddComponent<RawImage>();
  raw.texture = rig.picture;
  raw.raycastTarget = false;
  RectTransform& order = kit.Band("Order Print", window, 10.6f, 12, 1.2f);
  PrintAtTreatstock* print = &window.gameObject().AddComponent<PrintAtTreatstock>();
  kit.MakeButton(order, "Order a print", kAccent).onClick.AddListener([print] { print->Print(); });
  out.preview = rig.preview;
  out.print = print;
}

void BuildSettingsWindow(Kit& kit, RectTransform& window, Settings& settings, FileWindows& out) {
  // The manager sits outside the window: it loads the file when the scene starts, shown or not.
  SettingsManager& manager = kit.s.CreateGameObject("Settings Manager").AddComponent<SettingsManager>();
  manager.record = &settings;
  manager.settings = &window.gameObject();
  const float n = 9;
  kit.Title(window, "Settings", n);
  struct Row {
    const char* name;
    float lo, hi;
    bool whole, special, round;
    Slider** slot;
  };
  const Row rows[] = {
      {"Pan speed", 0.1f, 5, false, false, true, &manager.panSlider},
      {"Look speed", 0.1f, 5, false, false, true, &manager.lookSlider},
      {"Anti-aliasing", 0, 3, true, true, false, &manager.antiAliasingSlider},
      {"Frame rate", 15, 120, true, false, false, &manager.fpsSlider},
      {"Volume", 0, 100, true, false, false, &manager.volumeSlider},
  };
  float i = 1;
  for (const Row& r : rows) {
    RectTransform& band = kit.Band(r.name, window, i++, n);
    RectTransform& caption = kit.Element("Caption", &band);
    caption.Stretch({0, 0}, {0.34f, 1});
    kit.Label(caption, r.name, 16, kInk, TextAnchor::MiddleLeft);
    RectTransform& track = kit.Element("Slider", &band);
    track.Stretch({0.36f, 0.3f}, {0.82f, 0.7f});
    Slider& slider = track.gameObject().AddComponent<Slider>();
    slider.minValue = r.lo;
    slider.maxValue = r.hi;
    slider.wholeNumbers = r.whole;
    RectTransform& value = kit.Element("Value", &track);
    value.Stretch({1, -0.8f}, {1, 1.8f}, {6 * kit.k, 0}, {66 * kit.k, 0});
    SetShow& show = track.gameObject().AddComponent<SetShow>();
    show.Show = &kit.Label(value, "", 16, kLit, TextAnchor::MiddleLeft, true);
    show.special = r.special;
    show.RoundToThree = r.round;
    SetShow* label = &show;
    slider.onValueChanged.AddListener([label](float) { label->Set(); });
    *r.slot = &slider;
    out.settingLabels.push_back(&show);
  }
  RectTransform& folder = kit.Band("Default Folder", window, i++, n);
  RectTransform& caption = kit.Element("Caption", &folder);
  caption.Stretch({0, 0}, {0.34f, 1});
  kit.Label(caption, "Default folder", 16, kInk, TextAnchor::MiddleLeft);
  RectTransform& field = kit.Element("Folder Field", &folder);
  field.Stretch({0.36f, 0.1f}, {1, 0.9f});
  kit.Fill(field, kRow, 6);
  InputField& input = field.gameObject().AddComponent<InputField>();
  RectTransform& text = kit.Element("Text", &field);
  text.Stretch({0, 0}, {1, 1}, {8 * kit.k, 0}, {-8 * kit.k, 0});
  Text& shown = text.gameObject().AddComponent<Text>();
  shown.fontSize = static_cast<int>(14 * kit.k);
  shown.color = kInk;
  shown.alignment = TextAnchor::MiddleLeft;
  shown.wrap = false;
  input.textComponent = &shown;
  CheckPath* check = &field.gameObject().AddComponent<CheckPath>();
  check->settings = &settings;
  input.onEndEdit.AddListener([check](const std::string&) { check->Check(); });
  manager.pathInputField = &input;

  // Saving and closing put the controls back to the stored values without telling the
  // sliders' listeners; the labels follow here, and the bar goes back to the model.
  SettingsManager* m = &manager;
  std::vector<SetShow*> labels = out.settingLabels;
  WindowSelection* bar = out.bar;
  auto after = [labels, bar, m] {
    for (SetShow* l : labels) l->Set();
    if (!m->settings->activeSelf()) bar->SetWindow(FileWindows::kModel);
  };
  RectTransform& save = kit.Element("Save Settings", &window);
  save.Stretch({0, 0}, {0.5f, 1 / n}, {12 * kit.k, 12 * kit.k}, {-6 * kit.k, 0});
  kit.MakeButton(save, "Save", kAccent).onClick.AddListener([m, after] {
    m->SaveSettings();
    after();
  });
  RectTransform& close = kit.Element("Close Settings", &window);
  close.Stretch({0.5f, 0}, {1, 1 / n}, {6 * kit.k, 12 * kit.k}, {-12 * kit.k, 0});
  kit.MakeButton(close, "Close").onClick.AddListener([m, after] {
    m->CloseSettings();
    after();
  });
  out.settings = &manager;
}

}  // namespace

FileWindows BuildFileWindows(Scene& s, MeshBuilder& builder, Settings& settings, float ui) {
  Kit kit{s, ui};
  FileWindows out;
  RectTransform* barRegion = Region(s, EditingScene::kWindowBar);
  RectTransform* windowRegion = Region(s, EditingScene::kWindows);
  if (!barRegion) barRegion = &kit.Element(EditingScene::kWindowBar, nullptr);
  if (!windowRegion) windowRegion = &kit.Element(EditingScene::kWindows, nullptr);
  // An open window covers the thumb pads and view options in its way.
  windowRegion->sortOrder = 50;

  GameObject& commandsObject = s.CreateGameObject("Project Commands");
  out.commands = &commandsObject.AddComponent<ProjectCommands>();
  out.commands->builder = &builder;
  out.vox = &commandsObject.AddComponent<VoxCommands>();
  out.vox->builder = &builder;
  out.explorer = &commandsObject.AddComponent<FileExplorer>();
  out.vox->explorer = out.explorer;
  out.prompt = &BuildPrompt(kit, Region(s, EditingScene::kDialogs));

  out.bar = &barRegion->gameObject().AddComponent<WindowSelection>();
  const char* tabs[] = {FileWindows::kModelTab, FileWindows::kFileTab, FileWindows::kRecentTab,
                        FileWindows::kPrintTab, FileWindows::kSettingsTab};
  const char* captions[] = {"Model", "File", "Recent", "Print", "Settings"};
  const float widths[] = {0, 300, 420, 424, 520};
  out.windows.assign(std::size(tabs), nullptr);
  for (int i = 0; i < static_cast<int>(std::size(tabs)); ++i) {
    const float n = static_cast<float>(std::size(tabs));
    RectTransform& tab = kit.Element(tabs[i], barRegion);
    tab.Stretch({static_cast<float>(i) / n, 0}, {static_cast<float>(i + 1) / n, 1}, {3 * ui, 8 * ui},
                {-3 * ui, -8 * ui});
    kit.Fill(tab, kPanel, 8);
    Text& label = kit.Label(tab, captions[i], 17, kDim, TextAnchor::MiddleCenter, true);
    RectTransform& lamp = kit.Element("Lamp", &tab);
    lamp.Stretch({0.2f, 0}, {0.8f, 0}, {0, 3 * ui}, {0, 6 * ui});
    Image& lampImage = kit.Fill(lamp, kDim, 2);
    lampImage.raycastTarget = false;
    ButtonState& state = tab.gameObject().AddComponent<ButtonState>();
    state.id = i;
    state.active = kLit;
    state.passive = kDim;
    state.images = {&lampImage};
    state.text = {&label};
    out.bar->buttons.push_back(&state);
    if (i != FileWindows::kModel)
      out.windows[static_cast<size_t>(i)] = &kit.Window(captions[i], *windowRegion, widths[i]).gameObject();
    WindowSelection* bar = out.bar;
    Button& button = tab.gameObject().AddComponent<Button>();
    button.onClick.AddListener([bar, i] { bar->SetWindow(i); });
  }
  out.bar->windows = out.windows;
  auto element = [&](int w) -> RectTransform& {
    return *out.windows[static_cast<size_t>(w)]->GetComponent<RectTransform>();
  };
  BuildFileWindow(kit, element(FileWindows::kFile), out);
  BuildRecentWindow(kit, element(FileWindows::kRecent), out);
  BuildPrintWindow(kit, element(FileWindows::kPrint), builder, out);
  BuildSettingsWindow(kit, element(FileWindows::kSettings), settings, out);
  // The settings tab shows the stored values with their labels.
  std::vector<SetShow*> labels = out.settingLabels;
  out.bar->buttons[FileWindows::kSettings]->gameObject().GetComponent<Button>()->onClick.AddListener(
      [labels] {
        for (SetShow* l : labels) l->Set();
      });
  // Hidden before the scene begins, so that nothing in them wakes until first shown.
  for (GameObject* w : out.windows)
    if (w) w->SetActive(false);
  return out;
}

}  // namespace vw
