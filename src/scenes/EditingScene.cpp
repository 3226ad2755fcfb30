#include "scenes/EditingScene.h"

#include <algorithm>

#include "camera/Move.h"
#include "camera/OrbitCamera.h"
#include "camera/Rotate.h"
#include "camera/ZoomIn.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/Light.h"
#include "engine/RectTransform.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "export/PrintPreview.h"
#include "export/StlExport.h"
#include "scenes/BuildSettings.h"
#include "scenes/EditorSession.h"
#include "scenes/FileWindows.h"
#include "scenes/ShellInScene.h"
#include "shell/ShellWidgets.h"
#include "tools/EditingInterface.h"
#include "undo/Memory.h"
#include "world/MeshBuilder.h"

namespace vw {

namespace {

RectTransform& Element(Scene& scene, const char* name, RectTransform* parent = nullptr) {
  GameObject& o = scene.CreateGameObject(name, parent ? &parent->transform() : nullptr);
  return o.AddComponent<RectTransform>();
}

Text& Label(Scene& scene, RectTransform& parent, const char* text, int size, float ui) {
  RectTransform& e = Element(scene, "Label", &parent);
  e.Fill();
  Text& t = e.gameObject().AddComponent<Text>();
  t.text = text;
  t.fontSize = static_cast<int>(static_cast<float>(size) * ui);
  return t;
}

void BuildCamera(Scene& scene) {
  GameObject& o = scene.CreateGameObject("Main Camera");
  o.tag = "MainCamera";
  Camera& camera = o.AddComponent<Camera>();
  camera.fieldOfView = 50;
  camera.backgroundColor = EditingScene::kBackground;
  // The print preview's turntable stands among the chunks; only its own camera shows it.
  camera.cullingMask = ~(1 << PrintPreview::kPreviewLayer);
  // Three quarters from the front left and somewhat above: the first voxels show their top
  // and two sides.
  o.transform().localPosition = Vector3(-7.5f, 8.0f, -10.5f);
  o.transform().LookAt(Vector3(0, 0.5f, 0));
  // Wheel, right and middle buttons and two-finger gestures, fed by the front-end.
  o.AddComponent<OrbitCamera>();
}

void BuildLight(Scene& scene) {
  GameObject& o = scene.CreateGameObject("Directional Light");
  Light& light = o.AddComponent<Light>();
  light.color = Color(1.0f, 0.97f, 0.92f, 1);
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
  // Beside the world, where it runs every frame: the file window that asks for it hides.
  o.AddComponent<StlExport>().world = &builder;
  return {builder, memory};
}

RectTransform& BuildLayout(Scene& scene, float ui) {
  float m = 12 * ui;  // margin to the window's edges
  RectTransform& surface = Element(scene, EditingScene::kTouchSurface);
  surface.Fill();
  Image& catcher = surface.gameObject().AddComponent<Image>();
  catcher.color = Color::Clear();

  float bar = 76 * ui, picker = 280 * ui, strip = 64 * ui;
  Element(scene, EditingScene::kToolBar).Stretch({0, 0}, {0, 1}, {m, m}, {m + bar, -m});
  Element(scene, EditingScene::kColorPicker).Place({1, 1}, {-m, -m}, {picker, 320 * ui});
  Element(scene, EditingScene::kPalette)
      .Stretch({0, 0}, {1, 0}, {2 * m + bar, m}, {-2 * m - picker, m + strip});
  Element(scene, EditingScene::kWindowBar)
      .Stretch({0, 1}, {1, 1}, {2 * m + bar, -m - strip}, {-2 * m - picker, -m});
  Element(scene, EditingScene::kWindows)
      .Stretch({0, 0}, {1, 1}, {2 * m + bar, 2 * m + strip}, {-2 * m - picker, -2 * m - strip});
  RectTransform& dialogs = Element(scene, EditingScene::kDialogs);
  dialogs.Fill();
  dialogs.sortOrder = 100;
  return surface;
}

// A round thumb pad with its name in the middle.
template <class Control>
Control& Pad(Scene& scene, const char* name, const char* label, Vector2 anchor, Vector2 offset, float size,
             float ui) {
  RectTransform& e = Element(scene, name);
  e.Place(anchor, offset, {size, size});
  e.sortOrder = 5;
  Image& disc = e.gameObject().AddComponent<Image>();
  disc.sprite = "circle";
  disc.color = Color(0.10f, 0.11f, 0.13f, 0.55f);
  RectTransform& ring = Element(scene, "Ring", &e);
  ring.Fill(size * 0.3f);
  Image& inner = ring.gameObject().AddComponent<Image>();
  inner.sprite = "circle";
  inner.color = Color(0.93f, 0.94f, 0.96f, 0.16f);
  inner.raycastTarget = false;
  Text& t = Label(scene, e, label, 18, ui);
  t.color = Color(0.93f, 0.94f, 0.96f, 0.9f);
  return e.gameObject().AddComponent<Control>();
}

ZoomIn& ZoomButton(Scene& scene, const char* name, const char* label, Vector2 offset, float size, float step,
                   float ui) {
  RectTransform& e = Element(scene, name);
  e.Place({1, 0}, offset, {size, size});
  e.sortOrder = 5;
  Image& back = e.gameObject().AddComponent<Image>();
  back.color = Color(0.10f, 0.11f, 0.13f, 0.72f);
  back.cornerRadius = 14 * ui;
  Text& t = Label(scene, e, label, 34, ui);
  t.color = Color(0.93f, 0.94f, 0.96f, 1);
  t.bold = true;
  ZoomIn& zoom = e.gameObject().AddComponent<ZoomIn>();
  zoom.zoomStep = step;
  return zoom;
}

// Thumb controls in the two lower corners, above the palette strip, so that the model in the
// middle of the view stays uncovered: the Move pad on the left, the Rotate pad on the right
// with the zoom buttons beside it.
void BuildCameraControls(Scene& scene, float ui) {
  float m = 12 * ui, bar = 76 * ui, strip = 64 * ui, pad = 150 * ui, button = 64 * ui;
  float bottom = 2 * m + strip;
  Pad<Move>(scene, EditingScene::kMovePad, "Move", {0, 0}, {2 * m + bar, bottom}, pad, ui);
  Pad<Rotate>(scene, EditingScene::kRotatePad, "Turn", {1, 0}, {-m, bottom}, pad, ui);
  float column = -2 * m - pad;
  ZoomButton(scene, EditingScene::kZoomInButton, "+", {column, bottom + pad - button}, button,
             EditingScene::kZoomStep, ui);
  ZoomButton(scene, EditingScene::kZoomOutButton, "-", {column, bottom}, button, -EditingScene::kZoomStep,
             ui);
}

// A small panel in the bottom right corner with the switch between the default look and the
// model's own colours.
Toggle& BuildViewOptions(Scene& scene, float ui, MeshBuilder& builder) {
  RectTransform& panel = Element(scene, EditingScene::kViewOptions);
  panel.Place({1, 0}, {-12 * ui, 12 * ui}, {280 * ui, 64 * ui});
  panel.sortOrder = 10;
  Image& back = panel.gameObject().AddComponent<Image>();
  back.color = Color(0.10f, 0.11f, 0.13f, 0.86f);
  back.cornerRadius = 12 * ui;

  RectTransform& row = Element(scene, "ColoursToggle", &panel);
  row.Fill(10 * ui);
  Toggle& toggle = row.gameObject().AddComponent<Toggle>();
  Text& label = Label(scene, row, "Show model colours", 20, ui);
  label.color = Color(0.93f, 0.94f, 0.96f, 1);
  label.alignment = TextAnchor::MiddleLeft;
  label.gameObject().GetComponent<RectTransform>()->Stretch({0, 0}, {1, 1}, {52 * ui, 0}, {0, 0});
  MeshBuilder* model = &builder;
  toggle.onValueChanged.AddListener([model](bool on) {
    if (on)
      model->CustomShading();
    else
      model->DefaultShading();
  });
  return toggle;
}

// The way into the unit editor: top right, beside the colour swatch and above the picker's
// panel, clear of the window bar's tabs.
void BuildUnitEditorButton(Scene& scene, float ui) {
  RectTransform& e = Element(scene, EditingScene::kUnitEditorButton);
  // In the picker column's top strip, left of the picker's fold handle and the swatch.
  e.Place({1, 1}, {-168 * ui, -12 * ui}, {116 * ui, 40 * ui});
  e.sortOrder = 10;
  Image& back = e.gameObject().AddComponent<Image>();
  back.color = Color(0.10f, 0.11f, 0.13f, 0.86f);
  back.cornerRadius = 12 * ui;
  Label(scene, e, "Unit editor", 18, ui).color = Color(0.93f, 0.94f, 0.96f, 1);
  Engine* engine = &scene.engine();
  e.gameObject().AddComponent<Button>().onClick.AddListener(
      [engine] { engine->LoadSceneAsync(BuildSettings::kUnitEditorScene); });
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
  float ui = std::max(1.0f, services.dpi / 96.0f);
  BuildCamera(scene);
  BuildLight(scene);
  BuildFloor(scene);
  auto [builder, memory] = BuildModel(scene);
  EventSystem::Get(scene);
  RectTransform& surface = BuildLayout(scene, ui);
  EditingLayout layout;
  layout.touchSurface = &surface.gameObject();
  layout.toolBar = scene.Find(kToolBar)->GetComponent<RectTransform>();
  layout.colorPicker = scene.Find(kColorPicker)->GetComponent<RectTransform>();
  layout.palette = scene.Find(kPalette)->GetComponent<RectTransform>();
  layout.ui = ui;
  EditingInterface tools = BuildEditingInterface(scene, builder, memory, session.color, layout);
  BuildCameraControls(scene, ui);
  BuildViewOptions(scene, ui, builder);
  BuildUnitEditorButton(scene, ui);
  ShellInScene::Build(scene, tools, builder, ui);
  ShellWidgets::ScreenCapture(scene);  // P writes the window's image
  BuildFileWindows(scene, builder, session.settings, ui);
}

}  // namespace vw
