#include "scenes/FileWindows.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/RawImage.h"
#include "engine/RectTransform.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "export/ExportJob.h"
#include "export/PrintAtTreatstock.h"
#include "export/PrintPreview.h"
#include "projects/CheckPath.h"
#include "projects/Exporter.h"
#include "projects/FileExplorer.h"
#include "projects/Importer.h"
#include "projects/PrintReadiness.h"
#include "projects/ProjectCommands.h"
#include "projects/ProjectDocument.h"
#include "projects/RecentProjects.h"
#include "projects/RecentSlot.h"
#include "projects/VoxCommands.h"
#include "scenes/EditingLayout.h"
#include "scenes/PrintPreviewRig.h"
#include "scenes/Theme.h"
#include "scenes/WidgetKit.h"
#include "shell/ButtonState.h"
#include "shell/SetShow.h"
#include "shell/SettingsManager.h"
#include "shell/UIPrompt.h"
#include "shell/WindowSelection.h"
#include "undo/Memory.h"
#include "world/MeshBuilder.h"

namespace vw {

namespace {

using Style = TextStyle;

constexpr float kPrintWindowWidth = 424;
constexpr float kPrintRowHeight = 52;
constexpr float kPrintSummaryHeight = 72;

// Horizontal band `i` of `n` bands of the parent (band 0 at the top), inset from its sides;
// `left` and `right` narrow it to a share of the parent's width.
RectTransform& Band(WidgetKit& kit, const char* name, RectTransform& parent, float i, float n, float span = 1,
                    float left = 0, float right = 1) {
  RectTransform& rt = kit.Element(name, &parent);
  rt.Stretch({left, 1 - (i + span) / n}, {right, 1 - i / n}, {kit.Px(Theme::kMargin), kit.Px(Theme::kGap)},
             {-kit.Px(Theme::kMargin), -kit.Px(Theme::kGap)});
  return rt;
}

// A window panel in the windows region, hidden until its tab shows it; as wide as the
// region for a width of 0.
RectTransform& Window(WidgetKit& kit, const char* name, RectTransform& region, float width) {
  RectTransform& rt = kit.Element(name, &region);
  rt.Stretch({0, 0}, {width > 0 ? 0.0f : 1.0f, 1}, {0, 0}, {kit.Px(width), 0});
  kit.Face(rt, Theme::kWindow, Theme::kRadiusPanel);
  return rt;
}

void Title(WidgetKit& kit, RectTransform& window, const char* text, float n) {
  kit.Label(Band(kit, "Title", window, 0, n), text,
            {Theme::kFontHeading, Theme::kInk, TextAnchor::MiddleLeft, true});
}

UIPrompt& BuildPrompt(WidgetKit& kit, RectTransform* dialogs) {
  // The dialog's own element dims and covers the whole screen: nothing under it takes a press.
  RectTransform& cover = kit.ModalCover("Confirm Dialog", dialogs);
  RectTransform& box = kit.Element("Confirm Box", &cover);
  box.Place({0.5f, 0.5f}, {0, 0}, {kit.Px(520), kit.Px(260)});
  kit.Face(box, Theme::kWindow, Theme::kRadiusDialog);
  UIPrompt& prompt = cover.gameObject().AddComponent<UIPrompt>();
  prompt.title = &kit.Label(Band(kit, "Title", box, 0, 5), "",
                            {Theme::kFontTitle, Theme::kLit, TextAnchor::MiddleLeft, true});
  prompt.message = &kit.Label(Band(kit, "Message", box, 1, 5, 2.6f), "",
                              {Theme::kFontList, Theme::kInk, TextAnchor::UpperLeft});
  UIPrompt* p = &prompt;
  struct Answer {
    const char* name;
    bool yes;
    float left, right;
    Color face;
  };
  const float m = kit.Px(Theme::kMargin);
  for (const Answer& a :
       {Answer{"Yes", true, 0, 0.5f, Theme::kAccent}, Answer{"No", false, 0.5f, 1, Theme::kRow}}) {
    RectTransform& rt = kit.Element(a.name, &box);
    rt.Stretch({a.left, 0}, {a.right, 0.24f}, {m, m}, {-m, 0});
    const bool answer = a.yes;
    kit.PushButton(rt, a.name, a.face).onClick.AddListener([p, answer] { p->Hide(answer); });
  }
  cover.gameObject().SetActive(false);
  return prompt;
}

// The bar of a long export, low over the middle of the view; it takes no presses.
void BuildExportProgress(WidgetKit& kit, RectTransform* dialogs, ExportJob& job) {
  RectTransform& bar = kit.Element("Export Progress", dialogs);
  bar.Place({0.5f, 0}, {0, kit.Px(150)}, {kit.Px(520), kit.Px(40)});
  kit.Face(bar, Theme::kWindow, Theme::kRadius).raycastTarget = false;
  RectTransform& fill = kit.Element("Fill", &bar);
  fill.Stretch({0, 0}, {0, 1});
  kit.Face(fill, Theme::kAccent, Theme::kRadius).raycastTarget = false;
  job.progressLabel = &kit.Label(bar, "", {Theme::kFontSmall, Theme::kInk, TextAnchor::MiddleCenter, true});
  job.progressLabel->raycastTarget = false;
  job.progressBar = &bar.gameObject();
  job.progressFill = &fill;
  bar.gameObject().SetActive(false);
}

void BuildFileWindow(WidgetKit& kit, RectTransform& window, const Settings& settings, int columns,
                     FileWindows& out) {
  GameObject& o = window.gameObject();
  Exporter* exporter = &o.AddComponent<Exporter>();
  Importer* importer = &o.AddComponent<Importer>();
  exporter->explorer = importer->explorer = out.explorer;
  exporter->job = out.exportJob;
  exporter->settings = &settings;
  VoxCommands* vox = out.vox;
  ProjectCommands* commands = out.commands;
  // Each button runs the command of its own row, whatever the rows' order.
  struct Command {
    const char* name;
    std::function<void()> action;
  };
  const Command rows[] = {
      {"New", [commands] { commands->NewProject(); }},
      {"Save", [exporter] { exporter->SaveProject(); }},
      {"Save as",
       [commands] {
         if (commands->document) commands->document->SaveAs();
       }},
      {"Open", [importer] { importer->ImportProject(); }},
      {"Import palette", [importer] { importer->ImportPalette(); }},
      {"Export STL", [exporter] { exporter->ExportSTL(); }},
      {"Export OBJ", [exporter] { exporter->ExportObj(); }},
      {"Export glTF", [exporter] { exporter->ExportFile(ExportFormat::kGltf); }},
      {"Export 3MF", [exporter] { exporter->ExportFile(ExportFormat::k3mf); }},
      {"Import .vox", [vox] { vox->ImportVox(); }},
      {"Export .vox", [vox] { vox->ExportVox(); }},
  };
  // In columns (two, three on the shortest screens), top down in each, so that every button
  // keeps a finger's height on a short screen.
  const size_t across = static_cast<size_t>(columns);
  const float perColumn = static_cast<float>((std::size(rows) + across - 1) / across), n = perColumn + 1;
  const float share = 1.0f / static_cast<float>(columns);
  Title(kit, window, "File", n);
  float band = 0;
  for (const Command& row : rows) {
    const float column = std::floor(band / perColumn), at = band - column * perColumn + 1;
    RectTransform& rt = Band(kit, row.name, window, at, n);
    rt.anchorMin.x = share * column;
    rt.anchorMax.x = share * (column + 1);
    ++band;
    Button& button = kit.PushButton(rt, row.name);
    button.onClick.AddListener(row.action);
    out.fileButtons.push_back(&button);
  }
}

void BuildRecentWindow(WidgetKit& kit, RectTransform& window, int columns, FileWindows& out) {
  RecentProjects& recents = window.gameObject().AddComponent<RecentProjects>();
  // Ten slots, in columns of rows (one column but on the shortest screens).
  constexpr int kSlots = 10;
  const int perColumn = (kSlots + columns - 1) / columns;
  const float n = static_cast<float>(perColumn) + 1.5f, share = 1.0f / static_cast<float>(columns);
  Title(kit, window, "Recent projects", n);
  RectTransform& empty = Band(kit, "No Recent Projects", window, 1, n);
  kit.Label(empty, "No saved projects yet", {Theme::kFontList, Theme::kDim, TextAnchor::MiddleLeft});
  recents.emptyPlaceholder = &empty.gameObject();
  const Style detail{Theme::kFontTiny, Theme::kDim, TextAnchor::MiddleRight};
  for (int i = 0; i < kSlots; ++i) {
    const float column = static_cast<float>(i / perColumn);
    RectTransform& row = Band(kit, "Recent Slot", window, static_cast<float>(i % perColumn) + 1.5f, n, 1,
                              share * column, share * (column + 1));
    kit.Face(row, Theme::kRow, Theme::kRadius);
    RecentSlot& slot = row.gameObject().AddComponent<RecentSlot>();
    RectTransform& left = kit.Element("Name", &row);
    left.Stretch({0, 0}, {0.55f, 1}, {kit.Px(10), 0}, {0, 0});
    slot.name = &kit.Label(left, "", {Theme::kFontDetail, Theme::kInk, TextAnchor::MiddleLeft, true});
    RectTransform& date = kit.Element("Date", &row);
    date.Stretch({0.55f, 0.5f}, {1, 1}, {0, 0}, {-kit.Px(10), 0});
    slot.date = &kit.Label(date, "", detail);
    RectTransform& voxels = kit.Element("Voxels", &row);
    voxels.Stretch({0.55f, 0}, {1, 0.5f}, {0, 0}, {-kit.Px(10), 0});
    slot.voxels = &kit.Label(voxels, "", detail);
    RecentSlot* s = &slot;
    row.gameObject().AddComponent<Button>().onClick.AddListener([s] { s->Load(); });
    recents.slots.push_back(&slot);
    row.gameObject().SetActive(false);
  }
  out.recents = &recents;
}

// A mark of the print check on the preview model: drawn with it, turning with it.
MeshFilter& CheckMarks(Scene& scene, Transform& model, const char* name, Color color) {
  GameObject& o = scene.CreateGameObject(name, &model);
  o.layer = PrintPreview::kPreviewLayer;
  auto material = std::make_shared<Material>("Standard");
  material->name = name;
  material->color = color;
  o.AddComponent<MeshRenderer>().SetMaterial(material);
  return o.AddComponent<MeshFilter>();
}

void BuildPrintWindow(WidgetKit& kit, RectTransform& window, MeshBuilder& builder, const Settings& settings,
                      FileWindows& out) {
  Title(kit, window, "Print preview", 12);
  // The export mesh carries no colours: the preview shows the print's shape in one warm tone.
  auto material = std::make_shared<Material>("Standard");
  material->name = "Print Preview";
  material->color = Color(0.86f, 0.56f, 0.32f, 1);
  PrintPreviewRig rig = PrintPreviewRig::Build(kit.scene(), window.gameObject(), builder, material,
                                               FileWindows::kPictureSize, FileWindows::kPictureSize);
  rig.preview->bias = 1;
  rig.preview->spinSpeed = 30;
  RectTransform& picture = kit.Element("Print Picture", &window);
  // From the bottom: the order row and the action row, a finger's height each, the check's
  // summary above them, and the picture, square, between the title (band 0 of 12) and the
  // summary, within the window's width.
  const float m = kit.Px(Theme::kMargin), gap = kit.Px(Theme::kGap), row = kit.Px(kPrintRowHeight);
  const float summary = kit.Px(kPrintSummaryHeight);
  auto fromBottom = [&](const char* name, float bottom, float height) -> RectTransform& {
    RectTransform& rt = kit.Element(name, &window);
    rt.Stretch({0, 0}, {1, 0}, {m, bottom}, {-m, bottom + height});
    return rt;
  };
  const float height = window.rect().height;
  const float top = height / 12, room = height - top - (m + 2 * row + summary + 4 * gap) - 2 * gap;
  const float side =
      std::max(0.0f, std::min({kit.Px(320), room, kit.Px(kPrintWindowWidth - 2 * Theme::kMargin)}));
  picture.Place({0.5f, 1}, {0, -top - gap}, {side, side});
  RawImage& raw = picture.gameObject().AddComponent<RawImage>();
  raw.texture = rig.picture;
  raw.raycastTarget = false;

  // The check, run whenever the window shows, its findings marked on the turning model.
  PrintReadiness& check = window.gameObject().AddComponent<PrintReadiness>();
  check.builder = &builder;
  check.settings = &settings;
  check.preview = rig.preview;
  check.contacts =
      &CheckMarks(kit.scene(), *rig.preview->stlPreview, "Check Contacts", Color(0.9f, 0.1f, 0.15f, 1));
  check.loose =
      &CheckMarks(kit.scene(), *rig.preview->stlPreview, "Check Loose Parts", Color(0.95f, 0.85f, 0.1f, 1));
  check.summary = &kit.Label(fromBottom("Print Check", m + 2 * row + 3 * gap, summary), "",
                             {Theme::kFontSmall, Theme::kInk, TextAnchor::MiddleLeft});
  PrintReadiness* c = &check;
  Scene* scene = &kit.scene();
  RectTransform& actions = fromBottom("Print Actions", m + row + gap, row);
  RectTransform& join = kit.Element("Join Contacts", &actions);
  join.Stretch({0, 0}, {0.5f, 1}, {0, 0}, {-kit.Px(Theme::kGap), 0});
  kit.PushButton(join, "Join contacts").onClick.AddListener([c, scene] {
    // The history of the model, found when needed: the scene makes it beside the world.
    c->memory = scene->FindObjectOfType<Memory>(true);
    c->JoinContacts();
  });
  RectTransform& export3mf = kit.Element("Print Export 3MF", &actions);
  export3mf.Stretch({0.5f, 0}, {1, 1}, {kit.Px(Theme::kGap), 0}, {0, 0});
  Exporter* exporter = &window.gameObject().AddComponent<Exporter>();
  exporter->explorer = out.explorer;
  exporter->job = out.exportJob;
  exporter->settings = &settings;
  kit.PushButton(export3mf, "Export 3MF").onClick.AddListener([exporter] {
    exporter->ExportFile(ExportFormat::k3mf);
  });

  RectTransform& order = fromBottom("Order Print", m, row);
  PrintAtTreatstock* print = &window.gameObject().AddComponent<PrintAtTreatstock>();
  // The print button, and beside it the cancel button while an upload is on its way.
  RectTransform& sendArea = kit.Element("Order Button", &order);
  sendArea.Stretch({0, 0}, {0.64f, 1});
  Button& send = kit.PushButton(sendArea, "Order a print", Theme::kAccent);
  send.onClick.AddListener([print] { print->Print(); });
  print->printControl = &send;
  RectTransform& cancel = kit.Element("Cancel Upload", &order);
  cancel.Stretch({0.66f, 0}, {1, 1});
  kit.PushButton(cancel, "Cancel", Theme::kRow).onClick.AddListener([print] { print->Cancel(); });
  print->cancelControl = &cancel.gameObject();
  cancel.gameObject().SetActive(false);
  out.preview = rig.preview;
  out.print = print;
  out.check = &check;
}

void BuildSettingsWindow(WidgetKit& kit, RectTransform& window, Settings& settings,
                         const EditingLayout& layout, FileWindows& out) {
  // The manager sits outside the window: it loads the file when the scene starts, shown or not.
  SettingsManager& manager = kit.scene().CreateGameObject("Settings Manager").AddComponent<SettingsManager>();
  manager.record = &settings;
  manager.settings = &window.gameObject();
  // Two columns of rows, so that each slider is a finger's height on a landscape screen; one
  // on a screen tall enough; on the shortest, three columns of four with Save and Close in the
  // title's band. Upright columns are too narrow for a caption beside each control: it goes
  // above it.
  const int columns = layout.settingsColumns;
  const bool stacked = layout.portrait && columns > 1, inTitle = columns == 3;
  const float above = kit.Px(16);
  const float rowsPerColumn = columns == 1   ? 11
                              : columns == 2 ? 6
                                             : 4,
              n = rowsPerColumn + (inTitle ? 1 : 2), share = 1.0f / static_cast<float>(columns);
  Title(kit, window, "Settings", n);
  struct Row {
    const char* name;
    Settings::Range range;
    bool whole, special, round;
    Slider** slot;
  };
  const Row rows[] = {
      {"Pan speed", Settings::kPanRange, false, false, true, &manager.panSlider},
      {"Look speed", Settings::kLookRange, false, false, true, &manager.lookSlider},
      {"Anti-aliasing", Settings::kAntiAliasingRange, true, true, false, &manager.antiAliasingSlider},
      {"Frame rate", Settings::kFpsRange, true, false, false, &manager.fpsSlider},
      {"Volume", Settings::kVolumeRange, true, false, false, &manager.volumeSlider},
      {"Autosave (s)", Settings::kAutosaveRange, true, false, false, &manager.autosaveSlider},
      {"glTF voxel size (m)", Settings::kGltfVoxelSizeRange, false, false, true, &manager.gltfSizeSlider},
      {"3MF voxel size (mm)", Settings::kPrintVoxelSizeRange, false, false, true, &manager.printSizeSlider},
      {"Interface scale (0: display)", Settings::kUiScaleRange, false, false, true, &manager.uiScaleSlider},
  };
  const Style caption{stacked ? Theme::kFontTiny : Theme::kFontDetail, Theme::kInk, TextAnchor::MiddleLeft};
  auto captioned = [&](RectTransform& band, const char* text) {
    RectTransform& rt = kit.Element("Caption", &band);
    if (stacked)
      rt.Stretch({0, 1}, {1, 1}, {0, -above}, {0, 0});
    else
      rt.Stretch({0, 0}, {0.44f, 1});
    kit.Label(rt, text, caption);
  };
  // The control beside its caption or below it, `right` short of the band's right edge.
  auto control = [&](RectTransform& rt, float end, float right) {
    if (stacked)
      rt.Stretch({0, 0}, {1, 1}, {0, 0}, {-right, -above});
    else
      rt.Stretch({0.46f, 0}, {end, 1});
  };
  float i = 0;
  auto nextBand = [&](const char* name) -> RectTransform& {
    const float column = std::floor(i / rowsPerColumn), row = i - column * rowsPerColumn;
    ++i;
    return Band(kit, name, window, 1 + row, n, 1, column * share, (column + 1) * share);
  };
  for (const Row& r : rows) {
    RectTransform& band = nextBand(r.name);
    captioned(band, r.name);
    RectTransform& track = kit.Element("Slider", &band);
    control(track, 0.84f, kit.Px(48));  // room for the value
    WidgetKit::ValueLabel format;
    format.special = r.special;
    format.roundToThree = r.round;
    SetShow& show = kit.ValueSlider(track, r.range.lo, r.range.hi, r.whole, format);
    *r.slot = track.gameObject().GetComponent<Slider>();
    out.settingLabels.push_back(&show);
  }
  RectTransform& folder = nextBand("Default Folder");
  captioned(folder, "Projects folder");
  RectTransform& field = kit.Element("Folder Field", &folder);
  control(field, 1, 0);
  InputField& input = kit.TextField(
      field, Theme::kRow, {Theme::kFontSmall, Theme::kInk, TextAnchor::MiddleLeft, false, false, 8});
  CheckPath* check = &field.gameObject().AddComponent<CheckPath>();
  check->settings = &settings;
  input.onEndEdit.AddListener([check](const std::string&) { check->Check(); });
  manager.pathInputField = &input;
  RectTransform& again = nextBand("Tutorial Again");
  captioned(again, "First steps");
  RectTransform& tutorial = kit.Element(FileWindows::kTutorialButton, &again);
  control(tutorial, 1, 0);
  out.showTutorial = &kit.PushButton(tutorial, "Show the tutorial again");

  // Saving and closing put the controls back to the stored values without telling the
  // sliders' listeners; the labels follow here, and the bar goes back to the model.
  SettingsManager* m = &manager;
  std::vector<SetShow*> labels = out.settingLabels;
  WindowSelection* bar = out.bar;
  auto after = [labels, bar, m] {
    for (SetShow* l : labels) l->Set();
    if (!m->settings->activeSelf()) bar->SetWindow(FileWindows::kModel);
  };
  const float k = kit.Px(Theme::kMargin), half = kit.Px(Theme::kMargin / 2), gap = kit.Px(Theme::kGap);
  RectTransform& save = kit.Element("Save Settings", &window);
  if (inTitle)
    save.Stretch({0.5f, 1 - 1 / n}, {0.75f, 1}, {half, gap}, {-half, -gap});
  else
    save.Stretch({0, 0}, {0.5f, 1 / n}, {k, gap}, {-half, -gap});
  kit.PushButton(save, "Save", Theme::kAccent).onClick.AddListener([m, after] {
    m->SaveSettings();
    after();
  });
  RectTransform& close = kit.Element("Close Settings", &window);
  if (inTitle)
    close.Stretch({0.75f, 1 - 1 / n}, {1, 1}, {half, gap}, {-k, -gap});
  else
    close.Stretch({0.5f, 0}, {1, 1 / n}, {half, gap}, {-k, -gap});
  kit.PushButton(close, "Close").onClick.AddListener([m, after] {
    m->CloseSettings();
    after();
  });
  out.settings = &manager;
}

}  // namespace

FileWindows BuildFileWindows(Scene& s, MeshBuilder& builder, Settings& settings,
                             const EditingLayout& layout) {
  WidgetKit kit(s, layout.ui);
  FileWindows out;
  RectTransform* barRegion = layout.windowBar;
  RectTransform* windowRegion = layout.windows;
  // An open window covers the thumb pads and view options in its way.
  windowRegion->sortOrder = 50;

  GameObject& commandsObject = s.CreateGameObject("Project Commands");
  out.commands = &commandsObject.AddComponent<ProjectCommands>();
  out.commands->builder = &builder;
  out.vox = &commandsObject.AddComponent<VoxCommands>();
  out.vox->builder = &builder;
  out.explorer = &commandsObject.AddComponent<FileExplorer>();
  out.vox->explorer = out.explorer;
  out.exportJob = &commandsObject.AddComponent<ExportJob>();
  BuildExportProgress(kit, layout.dialogs, *out.exportJob);
  out.prompt = &BuildPrompt(kit, layout.dialogs);

  // One tab per window; a tab shows the window of its own row.
  out.bar = &barRegion->gameObject().AddComponent<WindowSelection>();
  struct Tab {
    const char* name;
    const char* caption;
    FileWindows::Window window;
    float width;  // of the window
  };
  const Tab tabs[] = {{FileWindows::kModelTab, "Model", FileWindows::kModel, 0},
                      {FileWindows::kFileTab, "File", FileWindows::kFile, 360},
                      {FileWindows::kRecentTab, "Recent", FileWindows::kRecent, 420},
                      {FileWindows::kPrintTab, "Print", FileWindows::kPrint, kPrintWindowWidth},
                      {FileWindows::kSettingsTab, "Settings", FileWindows::kSettings, 0}};
  const float n = static_cast<float>(std::size(tabs));
  out.windows.assign(std::size(tabs), nullptr);
  out.bar->buttons.assign(std::size(tabs), nullptr);
  float column = 0;
  for (const Tab& t : tabs) {
    const int id = t.window;
    RectTransform& tab = kit.Element(t.name, barRegion);
    tab.Stretch({column / n, 0}, {(column + 1) / n, 1}, {kit.Px(Theme::kGap), kit.Px(8)},
                {-kit.Px(Theme::kGap), -kit.Px(8)});
    ++column;
    ButtonState& state =
        kit.LampButton(tab, t.caption, id, Theme::kWindow, Theme::kRadius,
                       {layout.portrait || layout.shortLandscape ? Theme::kFontSmall : Theme::kFontList,
                        Theme::kDim, TextAnchor::MiddleCenter, true},
                       {{0.2f, 0}, {0.8f, 0}, {0, 3}, {0, 6}});
    out.bar->buttons[static_cast<size_t>(id)] = &state;
    if (t.window != FileWindows::kModel)
      out.windows[static_cast<size_t>(id)] =
          &Window(kit, t.caption, *windowRegion, layout.portrait || layout.shortLandscape ? 0 : t.width)
               .gameObject();
    WindowSelection* bar = out.bar;
    tab.gameObject().AddComponent<Button>().onClick.AddListener([bar, id] { bar->SetWindow(id); });
  }
  out.bar->windows = out.windows;
  auto element = [&](int w) -> RectTransform& {
    return *out.windows[static_cast<size_t>(w)]->GetComponent<RectTransform>();
  };
  BuildFileWindow(kit, element(FileWindows::kFile), settings, layout.shortLandscape ? 3 : 2, out);
  BuildRecentWindow(kit, element(FileWindows::kRecent), layout.shortLandscape ? 3 : 1, out);
  BuildPrintWindow(kit, element(FileWindows::kPrint), builder, settings, out);
  BuildSettingsWindow(kit, element(FileWindows::kSettings), settings, layout, out);
  // The settings tab shows the stored values with their labels.
  std::vector<SetShow*> labels = out.settingLabels;
  out.bar->buttons[FileWindows::kSettings]->gameObject().GetComponent<Button>()->onClick.AddListener(
      [labels] {
        for (SetShow* l : labels) l->Set();
      });
  SettingsManager* manager = out.settings;
  GameObject* settingsWindow = out.windows[FileWindows::kSettings];
  WindowSelection* bar = out.bar;
  out.closeWindow = [manager, settingsWindow, labels, bar] {
    if (settingsWindow->activeSelf()) {
      manager->CloseSettings();
      for (SetShow* l : labels) l->Set();
    }
    bar->SetWindow(FileWindows::kModel);
  };
  // Hidden before the scene begins, so that nothing in them wakes until first shown.
  for (GameObject* w : out.windows)
    if (w) w->SetActive(false);
  return out;
}

}  // namespace vw
