#include "scenes/ShellInScene.h"

#include <string>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "scenes/ChunkCleaner.h"
#include "scenes/EditingInterface.h"
#include "scenes/EditingScene.h"
#include "scenes/Theme.h"
#include "scenes/WidgetKit.h"
#include "shell/FPSCounter.h"
#include "shell/Folding.h"
#include "shell/KeyToggle.h"
#include "shell/Tutorial.h"
#include "shell/TutorialOnce.h"
#include "shell/UIButton.h"
#include "world/MeshBuilder.h"

namespace vw {

namespace {

// The zoom buttons step the camera on the press (ZoomIn); the UIButton lightens them while
// held, as the tool bar's buttons do.
void TintZoomButtons(Scene& scene) {
  for (const char* name : {EditingScene::kZoomInButton, EditingScene::kZoomOutButton})
    if (GameObject* o = scene.Find(name)) o->AddComponent<UIButton>().multiplier = Theme::kPressTint;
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
void Handles(WidgetKit& kit, Folding& folding, const char* foldName, const char* foldLabel,
             const char* unfoldName, const char* unfoldLabel, Vector2 anchor, Vector2 offset, Vector2 size) {
  Folding* f = &folding;
  const TextStyle style{Theme::kFontSmall, Theme::kDarkInk, TextAnchor::MiddleCenter, true, false};
  RectTransform& fold = kit.Element(foldName, &folding.transform());
  kit.TintButton(
      fold, foldLabel, [f] { f->Fold(); }, Theme::kLightButton, style);
  RectTransform& unfold = kit.Element(unfoldName, &folding.transform());
  kit.TintButton(
      unfold, unfoldLabel, [f] { f->UnFold(); }, Theme::kLightButton, style);
  for (RectTransform* b : {&fold, &unfold}) b->Place(anchor, offset, size);
  folding.foldButton = &fold.gameObject();
  folding.unfoldButton = &unfold.gameObject();
  unfold.gameObject().SetActive(false);
}

Folding* FoldToolBar(WidgetKit& kit) {
  GameObject* bar = kit.scene().Find(EditingScene::kToolBar);
  if (!bar) return nullptr;
  // The layout left the tab its room above the rows.
  const float m = kit.Px(Theme::kMargin), width = kit.Px(Theme::kToolBarWidth),
              tab = kit.Px(Theme::kTabHeight);
  Folding& folding = FoldAround(kit.scene(), *bar, ShellInScene::kToolBarFold);
  Handles(kit, folding, ShellInScene::kFoldToolBar, "< Tools", ShellInScene::kUnfoldToolBar, "Tools >",
          {0, 1}, {m, -m}, {width, tab});
  return &folding;
}

Folding* FoldColorPicker(WidgetKit& kit, const EditingInterface& tools) {
  if (!tools.pickerPanel || !tools.colorButton) return nullptr;
  Folding& folding = FoldAround(kit.scene(), *tools.pickerPanel, ShellInScene::kColorPickerFold);
  // Left of the swatch in the region's top right corner.
  Handles(kit, folding, ShellInScene::kFoldColorPicker, "Hide", ShellInScene::kUnfoldColorPicker, "Colours",
          {1, 1}, {-kit.Px(Theme::kSwatchSize + Theme::kHandleGap), -kit.Px(Theme::kMargin)},
          {kit.Px(Theme::kHandleWidth), kit.Px(Theme::kTouchTarget)});
  // One state for both controls: the swatch folds and unfolds through the Folding too.
  Folding* f = &folding;
  tools.colorButton->onClick.RemoveAllListeners();
  tools.colorButton->onClick.AddListener([f] { f->folded ? f->UnFold() : f->Fold(); });
  return &folding;
}

// The frame-rate read-out in the view's top left corner, below the window bar, over the
// windows; hidden until F3. While hidden its counter is not run.
FPSCounter& FrameRate(WidgetKit& kit) {
  const float m = kit.Px(Theme::kMargin), bar = kit.Px(Theme::kToolBarWidth),
              strip = kit.Px(Theme::kStripHeight);
  RectTransform& rect = kit.Element(ShellInScene::kFrameRate);
  rect.Place({0, 1}, {2 * m + bar, -2 * m - strip}, {kit.Px(96), kit.Px(28)});
  rect.sortOrder = 60;
  kit.Face(rect, Theme::kReadout, Theme::kRadiusSmall).raycastTarget = false;
  FPSCounter& counter = kit.FrameRateCounter(rect);
  counter.gameObject().GetComponent<RectTransform>()->Stretch({0, 0}, {1, 1}, {kit.Px(8), 0},
                                                              {-kit.Px(40), 0});
  counter.text->alignment = TextAnchor::MiddleRight;
  counter.text->bold = true;
  RectTransform& unit = kit.Element("Unit", &rect);
  unit.Stretch({1, 0}, {1, 1}, {-kit.Px(36), 0}, {-kit.Px(4), 0});
  Text& label = unit.gameObject().AddComponent<Text>();
  label.text = "fps";
  label.fontSize = static_cast<int>(kit.Px(Theme::kFontSmall));
  label.color = Theme::kInk;
  label.alignment = TextAnchor::MiddleLeft;
  rect.gameObject().SetActive(false);

  KeyToggle& toggle = kit.scene().CreateGameObject("FrameRateKey").AddComponent<KeyToggle>();
  toggle.key = KeyCode::F3;
  toggle.target = &rect.gameObject();
  return counter;
}

}  // namespace

ShellInScene::Parts ShellInScene::Build(Scene& scene, const EditingInterface& tools, MeshBuilder& builder,
                                        float ui) {
  WidgetKit kit(scene, ui);
  Parts parts;
  TintZoomButtons(scene);
  parts.toolBar = FoldToolBar(kit);
  parts.colorPicker = FoldColorPicker(kit, tools);
  parts.frameRate = &FrameRate(kit);
  // Chunks outside the view are not drawn; a quarter of a second keeps an orbit from showing
  // chunks appearing late.
  ChunkCleaner& cleaner = builder.gameObject().AddComponent<ChunkCleaner>();
  cleaner.builder = &builder;
  cleaner.cleansPerSecond = ShellInScene::kCleanInterval;
  parts.cleaner = &cleaner;
  // The first steps over the view on the first start, under the dialogs.
  Tutorial& tutorial = kit.TutorialOverlay(nullptr);
  tutorial.gameObject().GetComponent<RectTransform>()->sortOrder = 90;
  TutorialOnce& once = tutorial.gameObject().AddComponent<TutorialOnce>();
  once.tutorial = &tutorial;
  parts.tutorial = &once;
  return parts;
}

}  // namespace vw
