// The look every scene shares: colours, font sizes, corner radii, spacing and the editing
// scene's layout sizes, for the widget kit and the front-end's painter alike. Sizes are in
// pixels at 96 dpi; a WidgetKit multiplies them by its interface scale. Materials, light
// strengths and the unit editor's own panel positions are the scenes' tuning and stay with
// them.
#pragma once

#include "engine/Math.h"

namespace vw {

// The same colour at another opacity.
constexpr Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

struct Theme {
  // --- colours
  // Behind the 3D views of every scene, and the warm white of their directional light.
  static constexpr Color kBackground{0.17f, 0.18f, 0.21f, 1};
  static constexpr Color kSunlight{1.0f, 0.97f, 0.92f, 1};
  // Light text on dark faces; also the face of the light buttons.
  static constexpr Color kInk{0.93f, 0.94f, 0.96f, 1};
  static constexpr Color kLightButton = kInk;
  // The brightest text, on the tool bar's history buttons.
  static constexpr Color kBright{1, 1, 1, 1};
  // Dark text on light faces and fields.
  static constexpr Color kDarkInk{0.1f, 0.1f, 0.12f, 1};
  // Secondary text, unlit tab lamps.
  static constexpr Color kDim{0.62f, 0.64f, 0.68f, 1};
  // Selection: the chosen tool, tab and palette slot, dialog titles, setting values.
  static constexpr Color kLit{1.0f, 0.80f, 0.20f, 1};
  // The labels and lamps of unselected tools.
  static constexpr Color kUnlit{0.72f, 0.73f, 0.76f, 1};
  // Confirming buttons and switched-on marks.
  static constexpr Color kAccent{0.25f, 0.55f, 0.95f, 1};
  // Refusals shown in a dialog.
  static constexpr Color kError{1, 0.55f, 0.45f, 1};
  // The message strip's rows by kind of message.
  static constexpr Color kFailureFace{0.55f, 0.16f, 0.14f, 0.94f};
  static constexpr Color kWarningFace{0.52f, 0.38f, 0.08f, 0.94f};
  static constexpr Color kSuccessFace{0.14f, 0.40f, 0.24f, 0.94f};
  static constexpr Color kNoteFace{0.20f, 0.23f, 0.30f, 0.94f};
  // Windows, dialogs and tabs.
  static constexpr Color kWindow{0.13f, 0.14f, 0.17f, 1};
  // Buttons and rows inside windows.
  static constexpr Color kRow{0.20f, 0.21f, 0.25f, 1};
  // The tool bar's rows and the colour picker's panel.
  static constexpr Color kBar{0.16f, 0.17f, 0.20f, 0.92f};
  // The tutorial's card.
  static constexpr Color kCard{0.22f, 0.23f, 0.27f, 0.92f};
  // The base of the controls laid over the 3D view, at the opacities below.
  static constexpr Color kShade{0.10f, 0.11f, 0.13f, 1};
  static constexpr Color kPad = WithAlpha(kShade, 0.55f);            // thumb pads
  static constexpr Color kOverlayButton = WithAlpha(kShade, 0.72f);  // zoom buttons
  static constexpr Color kReadout = WithAlpha(kShade, 0.8f);         // frame-rate read-out
  static constexpr Color kOverlay = WithAlpha(kShade, 0.86f);        // view options, unit editor button
  static constexpr Color kSidePanel = WithAlpha(kShade, 0.88f);      // the unit editor's panels
  // A modal dialog's cover dims what is behind it.
  static constexpr Color kModalCover{0, 0, 0, 0.45f};
  static constexpr Color kDarkField{0.08f, 0.09f, 0.11f, 1};
  static constexpr Color kLightField{0.95f, 0.95f, 0.97f, 1};
  static constexpr Color kPlaceholder{0.55f, 0.56f, 0.6f, 1};  // on light fields
  // The palette's slot frames.
  static constexpr Color kSlotFrame{0.25f, 0.27f, 0.30f, 1};
  // The box tools' cell markers.
  static constexpr Color kCellMarker{1.0f, 0.80f, 0.10f, 1};
  // What a tool would act on, shown under the pointer: where voxels would go, and what
  // would be taken away or picked up.
  static constexpr Color kPreviewAdd{0.95f, 0.97f, 1.0f, 1};
  static constexpr Color kPreviewRemove{1.0f, 0.16f, 0.12f, 1};
  static constexpr Color kPreviewPick{0.95f, 0.97f, 1.0f, 1};
  // Dark buttons lighten while pressed (a UIButton's multiplier).
  static constexpr Color kPressTint{1.8f, 1.8f, 1.8f, 1};
  // The unit editor's buttons, its modifier headers, and its shade pipette.
  static constexpr Color kUnitButton{0.22f, 0.24f, 0.28f, 1};
  static constexpr Color kUnitHeader{0.30f, 0.32f, 0.36f, 1};
  static constexpr Color kPipetteIdle{0.85f, 0.86f, 0.89f, 1};
  static constexpr Color kPipetteActive{0.45f, 0.75f, 1, 1};

  // --- font sizes
  static constexpr int kFontTiny = 13;
  static constexpr int kFontSmall = 14;
  static constexpr int kFontNote = 15;
  static constexpr int kFontDetail = 16;
  static constexpr int kFontList = 17;
  static constexpr int kFontBody = 18;
  static constexpr int kFontLarge = 20;
  static constexpr int kFontHeading = 22;
  static constexpr int kFontTitle = 24;
  static constexpr int kFontDisplay = 26;
  static constexpr int kFontSymbol = 34;

  // --- corner radii
  static constexpr float kRadiusSmall = 6;
  static constexpr float kRadius = 8;
  static constexpr float kRadiusLarge = 10;
  static constexpr float kRadiusPanel = 12;
  static constexpr float kRadiusDialog = 14;

  // --- spacing and sizes
  // Between the screen's edges and the interface, and between regions.
  static constexpr float kMargin = 12;
  // Between neighbouring rows of a column.
  static constexpr float kGap = 3;
  // The smallest side of a button meant for a finger.
  static constexpr float kTouchTarget = 48;
  // A message strip row: room for three lines of kFontNote beside its buttons.
  static constexpr float kMessageRowHeight = 60;
  static constexpr int kMessageRows = 3;
  // The editing scene's regions: the tool bar column on the left, the colour picker column
  // on the right, the palette strip along the bottom and the window bar along the top.
  // The tool bar is two columns of tool cells, so that the mirror row's three toggles each
  // take a finger.
  static constexpr float kToolCellWidth = 76;
  static constexpr float kToolBarWidth = 2 * kToolCellWidth + kGap;
  // The tallest row of the tool bar, and the room of the mirror row's caption above its toggles.
  static constexpr float kToolRowHeight = 64;
  static constexpr float kMirrorCaption = 18;
  static constexpr float kPickerWidth = 280;
  static constexpr float kPickerHeight = 320;
  static constexpr float kStripHeight = 64;
  // The palette's slot pitch.
  static constexpr float kSlotSize = 52;
  // The camera's thumb pads (never smaller than kPadMin) and the zoom buttons beside them.
  static constexpr float kPadSize = 150;
  static constexpr float kPadMin = 96;
  static constexpr float kZoomButton = 64;
  // The tool bar's fold tab above its column.
  static constexpr float kTabHeight = 48;
  // The current-colour swatch in the picker column's top right corner; left of it, the
  // picker's fold handle, each a small gap from the next.
  static constexpr float kSwatchSize = 56;
  static constexpr float kHandleWidth = 96;
  static constexpr float kHandleGap = 8;
};

}  // namespace vw
