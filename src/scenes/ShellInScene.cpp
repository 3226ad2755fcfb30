#include "scenes/ShellInScene.h"

#include <string>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "scenes/ChunkCleaner.h"
#include "scenes/EditingScene.h"
#include "shell/FPSCounter.h"
#include "shell/Folding.h"
#include "shell/KeyToggle.h"
#include "shell/ShellWidgets.h"
#include "shell/Tutorial.h"
#include "shell/TutorialOnce.h"
#include "shell/UIButton.h"
#include "tools/EditingInterface.h"
#include "world/MeshBuilder.h"

namespace vw {

namespace {

// Lightens the dark buttons of the view while pressed.
constexpr Color kPressTint{1.8f, 1.8f, 1.8f, 1};

// The zoom buttons step the camera on the press (ZoomIn); the UIButton lightens them while
// held, as the tool bar's buttons do.
void TintZoomButtons(Scene& scene) {
  for (const char* name : {EditingScene::kZoomInButton, EditingScene::kZoomOutButton})
    if (GameObject* o = scene.Find(name)) o->AddComponent<UIButton>().multiplier = kPressTint;
}

// Puts `content` under a new Folding holder in its parent's place: holder and its "Body"
// fill the parent (the screen for a root element), so the content's layout stays as it was.
Folding& FoldAround(Scene& scene, GameObject& content, const char* name) {
  Transform* parent = content.transform().parent();
  GameObject& holder = scene.CreateGameObject(name, parent);
  holder.AddComponent<RectTransform>().Fill();
  Folding& folding = holder.AddComponent<Folding>();
  GameObject& body = scene.CreateGameObject("Body", &holder.transform());
  body.AddComponent<RectTransform>().Fill();
  content.transform().SetParent(&body.transform(), false);
  return folding;
}

// The fold and unfold handles of `folding`, one in place of the other at `anchor` + `offset`.
void Handles(Scene& scene, Folding& folding, const char* foldName, const char* foldLabel,
             const char* unfoldName, const char* unfoldLabel, Vector2 anchor, Vector2 offset, Vector2 size,
             float ui) {
  Folding* f = &folding;
  UIButton& fold = ShellWidgets::Button(scene, &folding.transform(), foldName, foldLabel, [f] { f->Fold(); });
  UIButton& unfold =
      ShellWidgets::Button(scene, &folding.transform(), unfoldName, unfoldLabel, [f] { f->UnFold(); });
  for (UIButton* b : {&fold, &unfold}) {
    b->gameObject().GetComponent<RectTransform>()->Place(anchor, offset, size);
    Text* label = b->transform().children()[0]->gameObject().GetComponent<Text>();
    label->fontSize = static_cast<int>(14 * ui);
    label->bold = true;
    label->wrap = false;
  }
  folding.foldButton = &fold.gameObject();
  folding.unfoldButton = &unfold.gameObject();
  unfold.gameObject().SetActive(false);
}

Folding* FoldToolBar(Scene& scene, float ui) {
  GameObject* bar = scene.Find(EditingScene::kToolBar);
  if (!bar) return nullptr;
  RectTransform& rect = *bar->GetComponent<RectTransform>();
  // The column gives the tab its top; the rows follow, being shares of its height.
  const float m = 12 * ui, width = 76 * ui, tab = ShellInScene::kTabHeight * ui;
  rect.Stretch({0, 0}, {0, 1}, {m, m}, {m + width, -m - tab - 6 * ui});
  Folding& folding = FoldAround(scene, *bar, ShellInScene::kToolBarFold);
  Handles(scene, folding, ShellInScene::kFoldToolBar, "< Tools", ShellInScene::kUnfoldToolBar, "Tools >",
          {0, 1}, {m, -m}, {width, tab}, ui);
  return &folding;
}

Folding* FoldColorPicker(Scene& scene, const EditingInterface& tools, float ui) {
  if (!tools.pickerPanel || !tools.colorButton) return nullptr;
  Folding& folding = FoldAround(scene, *tools.pickerPanel, ShellInScene::kColorPickerFold);
  // Left of the 56-pixel swatch in the region's top right corner.
  Handles(scene, folding, ShellInScene::kFoldColorPicker, "Hide", ShellInScene::kUnfoldColorPicker, "Colours",
          {1, 1}, {-64 * ui, -12 * ui}, {96 * ui, 32 * ui}, ui);
  // One state for both controls: the swatch folds and unfolds through the Folding too.
  Folding* f = &folding;
  tools.colorButton->onClick.RemoveAllListeners();
  tools.colorButton->onClick.AddListener([f] { f->folded ? f->UnFold() : f->Fold(); });
  return &folding;
}

// The frame-rate read-out in the view's top left corner, below the window bar, over the
// windows; hidden until F3. While hidden its counter is not run.
FPSCounter& FrameRate(Scene& scene, float ui) {
  const float m = 12 * ui, bar = 76 * ui, strip = 64 * ui;
  GameObject& holder = scene.CreateGameObject(ShellInScene::kFrameRate);
  RectTransform& rect = holder.AddComponent<RectTransform>();
  rect.Place({0, 1}, {2 * m + bar, -2 * m - strip}, {96 * ui, 28 * ui});
  rect.sortOrder = 60;
  Image& back = holder.AddComponent<Image>();
  back.color = Color(0.10f, 0.11f, 0.13f, 0.8f);
  back.cornerRadius = 6 * ui;
  back.raycastTarget = false;
  FPSCounter& counter = ShellWidgets::FrameRateCounter(scene, &holder.transform(), false);
  counter.gameObject().GetComponent<RectTransform>()->Stretch({0, 0}, {1, 1}, {8 * ui, 0}, {-40 * ui, 0});
  counter.text->alignment = TextAnchor::MiddleRight;
  counter.text->fontSize = static_cast<int>(16 * ui);
  counter.text->bold = true;
  GameObject& unit = scene.CreateGameObject("Unit", &holder.transform());
  unit.AddComponent<RectTransform>().Stretch({1, 0}, {1, 1}, {-36 * ui, 0}, {-4 * ui, 0});
  Text& label = unit.AddComponent<Text>();
  label.text = "fps";
  label.fontSize = static_cast<int>(14 * ui);
  label.color = ShellWidgets::kLightLabelColor;
  label.alignment = TextAnchor::MiddleLeft;
  holder.SetActive(false);

  KeyToggle& toggle = scene.CreateGameObject("FrameRateKey").AddComponent<KeyToggle>();
  toggle.key = KeyCode::F3;
  toggle.target = &holder;
  return counter;
}

}  // namespace

ShellInScene::Parts ShellInScene::Build(Scene& scene, const EditingInterface& tools, MeshBuilder& builder,
                                        float ui) {
  Parts parts;
  TintZoomButtons(scene);
  parts.toolBar = FoldToolBar(scene, ui);
  parts.colorPicker = FoldColorPicker(scene, tools, ui);
  parts.frameRate = &FrameRate(scene, ui);
  // Chunks outside the view are not drawn; a quarter of a second keeps an orbit from showing
  // chunks appearing late.
  ChunkCleaner& cleaner = builder.gameObject().AddComponent<ChunkCleaner>();
  cleaner.builder = &builder;
  cleaner.cleansPerSecond = ShellInScene::kCleanInterval;
  parts.cleaner = &cleaner;
  // The first steps over the view on the first start, under the dialogs.
  Tutorial& tutorial = ShellWidgets::TutorialOverlay(scene, nullptr);
  tutorial.gameObject().GetComponent<RectTransform>()->sortOrder = 90;
  TutorialOnce& once = tutorial.gameObject().AddComponent<TutorialOnce>();
  once.tutorial = &tutorial;
  parts.tutorial = &once;
  return parts;
}

}  // namespace vw
