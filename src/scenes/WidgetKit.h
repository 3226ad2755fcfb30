// The one set of widget builders every scene (and the desktop's file picker) is assembled
// from, in the Theme's look, at one interface scale: every size given in pixels at 96 dpi
// (corner radii, font sizes, insets) is multiplied by `scale`.
//
// Builders that take an `element` add their components and children to that element, which
// the caller has made (Element) and places with its RectTransform, before or after; children
// come in the order listed, so the first child of a button is its label. Call them while a
// scene is being built or running; the components wake with the scene.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "engine/Math.h"
#include "engine/Text.h"
#include "scenes/Theme.h"

namespace vw {

class Button;
class ButtonState;
class CheckMark;
class ChoicePrompt;
class MessageStrip;
class FPSCounter;
class Image;
class InputField;
class MenuButton;
class RectTransform;
class Scene;
class ScreenShot;
class SetShow;
class Transform;
class Tutorial;
class UIButton;

// How a label looks.
struct TextStyle {
  int size = Theme::kFontBody;
  Color color = Theme::kInk;
  TextAnchor align = TextAnchor::MiddleCenter;
  bool bold = false;
  bool wrap = true;
  float inset = 0;  // from the left and right edges of the parent
};

class WidgetKit {
 public:
  // Light bold text, as on the dark push buttons.
  static constexpr TextStyle kButtonText{Theme::kFontBody, Theme::kInk, TextAnchor::MiddleCenter, true};
  // Dark text, as on the light buttons.
  static constexpr TextStyle kDarkText{Theme::kFontBody, Theme::kDarkInk};

  // How a value slider labels its value (SetShow's fields).
  struct ValueLabel {
    std::string add;
    bool roundToThree = false;
    bool special = false;
    char decimalSeparator = 0;  // 0: the device's
  };

  // Seconds each tutorial step stays up.
  static constexpr float kTutorialStepSeconds = 2.5f;
  // The tutorial's steps in order: a title and a hint each.
  static constexpr std::pair<const char*, const char*> kTutorialSteps[] = {
      {"Add", "Tap the floor or a cube's face to add a cube."},
      {"Orbit",
       "Drag the Turn pad, or drag with the right mouse button, to go around the model; pinch or "
       "use the wheel to zoom. Frame (F) shows the whole model."},
      {"Paint",
       "Pick a colour, choose Paint and tap a cube. Painted colours show while Colours is on: "
       "the message below offers Show colours."},
  };

  explicit WidgetKit(Scene& scene, float scale = 1) : scene_(scene), scale_(scale) {}

  Scene& scene() const { return scene_; }
  float scale() const { return scale_; }
  // `pixels` at 96 dpi in this kit's pixels.
  float Px(float pixels) const { return pixels * scale_; }

  // An empty interface element under `parent` (at the root when null).
  RectTransform& Element(const std::string& name, RectTransform* parent = nullptr);
  RectTransform& Element(const std::string& name, Transform* parent);
  // A filled (rounded) rectangle on `element`.
  Image& Face(RectTransform& element, Color color, float radius = 0);
  // A text child filling `parent` less the style's inset.
  Text& Label(RectTransform& parent, const std::string& text, const TextStyle& style = {},
              const std::string& name = "Label");

  // A push button: a face, its label and a Button whose onClick the caller binds.
  Button& PushButton(RectTransform& element, const std::string& label, Color face = Theme::kRow,
                     const TextStyle& style = kButtonText, float radius = Theme::kRadius);
  // A button that tints while pressed: a face, its label and a UIButton whose PointerUp (a
  // release within 4 pixels of the press) calls `onRelease`.
  UIButton& TintButton(RectTransform& element, const std::string& label, std::function<void()> onRelease,
                       Color face = Theme::kLightButton, const TextStyle& style = kDarkText,
                       float radius = Theme::kRadiusSmall);
  // A button acting on release whose face an animation controller darkens (lightens, when
  // dark) while "Pressing" is set: a face, an Animator, a MenuButton with Down bound to the
  // press and Up to the release (Up invokes `action`), and its label.
  MenuButton& HoldButton(RectTransform& element, const std::string& label, std::function<void()> action,
                         Color face = Theme::kLightButton, const TextStyle& style = kDarkText,
                         float radius = Theme::kRadiusSmall);
  // Where a lamp button's lamp sits in it: anchors, and offsets in 96 dpi pixels.
  struct LampPlace {
    Vector2 anchorMin, anchorMax, offsetMin, offsetMax;
  };
  // A button that shows whether it is the one selected: a face, its label, a "Lamp" at
  // `lamp`, and a ButtonState with `id` that lights label and lamp (Theme::kLit) while
  // active and gives them the label's colour otherwise. The caller adds what takes the press.
  ButtonState& LampButton(RectTransform& element, const std::string& label, int id, Color face, float radius,
                          const TextStyle& style, const LampPlace& lamp);
  // A labelled check button: a face, the mark its CheckMark shows (its first child, a dot on
  // the left), the label beside it, a Button whose onClick the caller binds, and the CheckMark.
  CheckMark& CheckBox(RectTransform& element, const std::string& label, Color face = Theme::kUnitButton);
  // A one-line text field: a face, an InputField and its text child named `textName`.
  InputField& TextField(RectTransform& element, Color face, const TextStyle& text,
                        const std::string& textName = "Text");
  // A slider on `track` with its value label child "Value" just right of the track; the
  // slider's value-changed event refreshes the label, which shows the value at once. `whole`
  // keeps the slider on whole numbers.
  SetShow& ValueSlider(RectTransform& track, float minValue, float maxValue, bool whole,
                       const ValueLabel& label);

  // A modal dialog's cover: an element filling `parent` that dims it and takes every press
  // outside the dialog's box.
  RectTransform& ModalCover(const std::string& name, RectTransform* parent);

  // The message strip "Messages" (see MessageStrip) in `parent` (the screen when null), placed
  // as Stretch places it with `offsetMin` and `offsetMax`, with Theme::kMessageRows rows
  // ("Message", bottom up), each with its text, an action button "Message Action" and a
  // dismiss button "Dismiss" of touch size.
  MessageStrip& MessageBar(RectTransform* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin,
                           Vector2 offsetMax);
  // A modal question with up to three answers (ChoicePrompt) over `parent`: a cover "Choice
  // Dialog" dimming it, and the box with title, message and the answer buttons. Hidden.
  ChoicePrompt& ChoiceDialog(RectTransform* parent);

  // A frame-rate read-out "FPSCounter": a text element with an FPSCounter (instantaneous).
  FPSCounter& FrameRateCounter(RectTransform& parent);
  // The tutorial overlay "Tutorial": an element filling `parent` that takes no presses, with
  // a Tutorial and an animation controller; "Start" (Tutorial::Force) shows a card with the
  // kTutorialSteps one after another, kTutorialStepSeconds each, then hides it. A press on
  // the card, or on its "TutorialClose" button, ends the tutorial early.
  Tutorial& TutorialOverlay(RectTransform* parent);
  // The developer capture on its own object.
  ScreenShot& ScreenCapture();

 private:
  Scene& scene_;
  float scale_;
};

}  // namespace vw
