#include "scenes/EditingLayout.h"

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "scenes/EditingScene.h"
#include "scenes/Theme.h"
#include "scenes/WidgetKit.h"

namespace vw {

EditingLayout EditingLayout::Build(Scene& scene, float ui) {
  WidgetKit kit(scene, ui);
  EditingLayout out;
  out.ui = ui;
  const float m = kit.Px(Theme::kMargin), bar = kit.Px(Theme::kToolBarWidth);
  const float picker = kit.Px(Theme::kPickerWidth), strip = kit.Px(Theme::kStripHeight);
  RectTransform& surface = kit.Element(EditingScene::kTouchSurface);
  surface.Fill();
  kit.Face(surface, Color::Clear());
  out.touchSurface = &surface.gameObject();

  out.toolBar = &kit.Element(EditingScene::kToolBar);
  out.toolBar->Stretch({0, 0}, {0, 1}, {m, m}, {m + bar, -m});
  out.colorPicker = &kit.Element(EditingScene::kColorPicker);
  out.colorPicker->Place({1, 1}, {-m, -m}, {picker, kit.Px(Theme::kPickerHeight)});
  out.palette = &kit.Element(EditingScene::kPalette);
  out.palette->Stretch({0, 0}, {1, 0}, {2 * m + bar, m}, {-2 * m - picker, m + strip});
  out.windowBar = &kit.Element(EditingScene::kWindowBar);
  out.windowBar->Stretch({0, 1}, {1, 1}, {2 * m + bar, -m - strip}, {-2 * m - picker, -m});
  out.windows = &kit.Element(EditingScene::kWindows);
  out.windows->Stretch({0, 0}, {1, 1}, {2 * m + bar, 2 * m + strip}, {-2 * m - picker, -2 * m - strip});
  out.dialogs = &kit.Element(EditingScene::kDialogs);
  out.dialogs->Fill();
  out.dialogs->sortOrder = 100;
  return out;
}

}  // namespace vw
