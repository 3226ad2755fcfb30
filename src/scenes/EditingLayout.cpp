#include "scenes/EditingLayout.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "scenes/EditingScene.h"
#include "scenes/Theme.h"
#include "scenes/WidgetKit.h"

namespace vw {

namespace {

// The height a window needs for eight rows of a finger's height.
constexpr float kWindowRoom = 8 * (Theme::kTouchTarget + 2 * Theme::kGap);

void Dialogs(WidgetKit& kit, EditingLayout& out) {
  out.dialogs = &kit.Element(EditingScene::kDialogs);
  out.dialogs->Fill();
  out.dialogs->sortOrder = 100;
}

void BuildPortrait(WidgetKit& kit, EditingLayout& out, float width, float height) {
  const float m = kit.Px(Theme::kMargin), strip = kit.Px(Theme::kStripHeight),
              caption = kit.Px(Theme::kMirrorCaption);
  const float slot = kit.Px(Theme::kSlotSize), finger = kit.Px(Theme::kTouchTarget + 2);
  out.portrait = true;
  out.toolBarWidth = kit.Px(Theme::kToolBarWidth);
  out.headerTop = 2 * m + strip;
  out.paletteColumns = 4;
  const float paletteHeight = 2 * slot;
  // Rows grow from a finger's height on a 640-pixel screen to their full height on taller ones.
  out.toolColumns = 5;
  out.toolRowHeight = std::clamp(finger + (height - kit.Px(640)) / 3, finger, kit.Px(Theme::kToolRowHeight));
  const float barBottom = 2 * m + paletteHeight, barHeight = 3 * out.toolRowHeight + caption;
  // The pads in the corners with a two-by-two block of view buttons between them.
  out.viewButton = finger;
  out.padSize = std::clamp((width - 5 * m - 2 * finger) / 2, kit.Px(Theme::kPadMin), kit.Px(Theme::kPadSize));
  out.padsBottom = barBottom + barHeight + m;
  const float padsTop = out.padsBottom + std::max(out.padSize, 2 * finger + m);
  out.messagesBottom = padsTop + m;
  out.pickerPanelHeight = padsTop - barBottom;
  out.viewLow = padsTop + m;
  out.viewHigh = std::max(out.viewLow + finger, height - (out.headerTop + kit.Px(Theme::kTouchTarget) + m));

  out.toolBar = &kit.Element(EditingScene::kToolBar);
  out.toolBar->Stretch({0, 0}, {1, 0}, {m, barBottom}, {-m, barBottom + barHeight});
  out.colorPicker = &kit.Element(EditingScene::kColorPicker);
  out.colorPicker->Stretch({0, 0}, {1, 1}, {m, barBottom}, {-m, -out.headerTop});
  out.palette = &kit.Element(EditingScene::kPalette);
  out.palette->Place({0, 0}, {m, m}, {4 * slot, paletteHeight});
  out.windowBar = &kit.Element(EditingScene::kWindowBar);
  out.windowBar->Stretch({0, 1}, {1, 1}, {m, -m - strip}, {-m, -m});
  out.windows = &kit.Element(EditingScene::kWindows);
  out.windows->Stretch({0, 0}, {1, 1}, {m, m}, {-m, -2 * m - strip});
  // One column of settings when each of its thirteen bands (the title, eleven rows and the
  // buttons) keeps a finger's height.
  const float windowHeight = height - 3 * m - strip;
  out.settingsColumns = windowHeight / 13 - 2 * kit.Px(Theme::kGap) >= kit.Px(Theme::kTouchTarget) ? 1 : 2;
}

}  // namespace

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

  const float width = static_cast<float>(scene.engine().services().screenWidth);
  const float height = static_cast<float>(scene.engine().services().screenHeight);
  if (width < height) {
    BuildPortrait(kit, out, width, height);
    Dialogs(kit, out);
    return out;
  }
  const float top = m + kit.Px(Theme::kTabHeight) + kit.Px(6), caption = kit.Px(Theme::kMirrorCaption);
  const float finger = kit.Px(Theme::kTouchTarget + 2), gap = kit.Px(Theme::kGap);
  // Five rows of tools, the mirror row and the history row; on short screens four rows of
  // three (Undo and Redo in the last) and the mirror row.
  out.shortLandscape = (height - top - m - caption) / 7 < finger;
  const float rows = out.shortLandscape ? 5 : 7;
  out.toolColumns = out.shortLandscape ? 3 : 2;
  out.toolBarWidth = out.shortLandscape ? 3 * kit.Px(Theme::kToolCellWidth) + 2 * gap : bar;
  out.toolRowHeight = std::clamp((height - top - m - caption) / rows, finger, kit.Px(Theme::kToolRowHeight));
  const float side = out.toolBarWidth;
  const float slot = kit.Px(Theme::kSlotSize);
  const float paletteRoom = width - (2 * m + side) - (2 * m + picker);
  out.paletteColumns = out.shortLandscape && paletteRoom < 8 * slot ? 4 : 8;
  const float paletteHeight = out.paletteColumns < 8 ? 2 * slot : strip;
  const float bottom = 2 * m + paletteHeight, pickerBottom = m + kit.Px(Theme::kPickerHeight) + m;
  // Below 1280 interface pixels wide the model comes closer to the tool bar: the pads lose the difference.
  const float narrower =
      std::max(0.0f, 1280.0f - static_cast<float>(scene.engine().services().screenWidth) / ui);
  // Short screens fold the picker, so the pads need only stay below the window bar.
  // Right, the swatch's row and the unit editor's button below it.
  const float rightColumn = 3 * m + 2 * kit.Px(Theme::kTouchTarget) + m;
  const float padRoom = out.shortLandscape ? height - bottom - rightColumn : height - bottom - pickerBottom;
  out.padSize = std::clamp(std::min(padRoom, kit.Px(Theme::kPadSize - (out.shortLandscape ? 0 : narrower))),
                           kit.Px(Theme::kPadMin), kit.Px(Theme::kPadSize));
  out.zoomSideBySide = out.shortLandscape || 2 * kit.Px(Theme::kZoomButton) + m > out.padSize;
  out.viewButton = kit.Px(Theme::kZoomButton);
  out.padsBottom = out.messagesBottom = bottom;
  out.pickerPanelHeight = kit.Px(252);
  out.toolBar = &kit.Element(EditingScene::kToolBar);
  out.toolBar->Place({0, 1}, {m, -top}, {side, rows * out.toolRowHeight + caption});
  out.colorPicker = &kit.Element(EditingScene::kColorPicker);
  out.colorPicker->Place({1, 1}, {-m, -m}, {picker, kit.Px(Theme::kPickerHeight)});
  out.palette = &kit.Element(EditingScene::kPalette);
  out.palette->Stretch({0, 0}, {1, 0}, {2 * m + side, m}, {-2 * m - picker, m + paletteHeight});
  out.windowBar = &kit.Element(EditingScene::kWindowBar);
  // On short screens up to the picker's fold handle (the unit editor's button is below it).
  const float barRight = out.shortLandscape
                             ? m + kit.Px(Theme::kSwatchSize + 2 * Theme::kHandleGap + Theme::kHandleWidth)
                             : 2 * m + picker;
  out.windowBar->Stretch({0, 1}, {1, 1}, {2 * m + side, -m - strip}, {-barRight, -m});
  out.settingsColumns = out.shortLandscape ? 3 : 2;
  out.windows = &kit.Element(EditingScene::kWindows);
  // On a short screen an open window also covers the palette, so that its rows keep a finger's
  // height.
  const float windowsBottom = height - 4 * m - 2 * strip < kit.Px(kWindowRoom) ? m : 2 * m + strip;
  // Short screens give an open window the whole width below the window bar.
  if (out.shortLandscape)
    out.windows->Stretch({0, 0}, {1, 1}, {m, m}, {-m, -2 * m - strip});
  else
    out.windows->Stretch({0, 0}, {1, 1}, {2 * m + side, windowsBottom}, {-2 * m - picker, -2 * m - strip});
  Dialogs(kit, out);
  return out;
}

}  // namespace vw
