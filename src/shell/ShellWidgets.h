// The shell's widgets as scene data: each call builds one element with its look, its
// component and its bindings under `parent` (or at the root), for the scenes to place with
// the returned component's RectTransform. Texts and colours are the defaults below; the
// caller may change them afterwards.
#pragma once

#include <functional>
#include <string>

#include "engine/Math.h"

namespace vw {

class Cleaner;
class FPSCounter;
class Folding;
class GameObject;
class MenuButton;
class Scene;
class ScreenShot;
class SetShow;
class Text;
class CheckMark;
class Transform;
class Tutorial;
class UIButton;

struct ShellWidgets {
  static constexpr Color kButtonColor{0.93f, 0.94f, 0.96f, 1};
  static constexpr Color kPanelColor{0.22f, 0.23f, 0.27f, 0.92f};
  static constexpr Color kHeaderColor{0.15f, 0.16f, 0.19f, 1};
  static constexpr Color kLabelColor{0.1f, 0.1f, 0.12f, 1};
  static constexpr Color kLightLabelColor{0.92f, 0.93f, 0.95f, 1};
  static constexpr float kHeaderHeight = 36;
  // Seconds each tutorial step stays up.
  static constexpr float kTutorialStepSeconds = 2.5f;

  // A push button that tints while pressed: an image, a centred label child and a UIButton
  // whose PointerUp (a release within 4 pixels of the press) calls `onRelease`.
  static UIButton& Button(Scene& scene, Transform* parent, const std::string& name, const std::string& label,
                          std::function<void()> onRelease, Color color = kButtonColor);

  // A menu button: an image whose animation controller darkens it (lightens it, when dark)
  // while "Pressing" is set,
  // a label child, and a MenuButton with Down bound to the press and Up to its release; Up
  // invokes `action`.
  static MenuButton& Menu(Scene& scene, Transform* parent, const std::string& name, const std::string& label,
                          std::function<void()> action, Color color = kButtonColor);

  // A side panel that folds to its header. The panel's first child "Body" holds the content
  // element "Content" (Folding::Content(), where the caller puts the panel's widgets) below
  // the header strip; the header carries `title` and the fold ("-") and unfold ("+") buttons
  // bound to Fold and UnFold. It starts unfolded.
  static Folding& FoldingPanel(Scene& scene, Transform* parent, const std::string& name,
                               const std::string& title);

  // A check box whose first child is the check mark, shown while on.
  static CheckMark& CheckBox(Scene& scene, Transform* parent, const std::string& name, bool isOn);

  // How a value slider labels its value (SetShow's fields).
  struct ValueLabel {
    std::string add;
    bool roundToThree = false;
    bool special = false;
    char decimalSeparator = 0;  // 0: the device's
  };
  // A slider with its value label to its right: the slider's value-changed event calls
  // SetShow::Set, and the label shows the initial `value` at once. Special labels use whole
  // numbers.
  static SetShow& ValueSlider(Scene& scene, Transform* parent, const std::string& name, float minValue,
                              float maxValue, float value, const ValueLabel& label);

  // A frame-rate read-out: a small text element with an FPSCounter (mean since start when
  // `average`).
  static FPSCounter& FrameRateCounter(Scene& scene, Transform* parent, bool average);

  // The tutorial overlay: an element filling its parent that takes no pointer events, with
  // a Tutorial and an animation controller; "Start" (Tutorial::Force) shows a card with the
  // first steps, add, orbit and paint, one after another, kTutorialStepSeconds each, then
  // hides it. A press on the card, or on its "Close" button, ends the tutorial early.
  static Tutorial& TutorialOverlay(Scene& scene, Transform* parent);
  // The step titles and hints the tutorial shows, in order.
  static const std::pair<const char*, const char*>* TutorialSteps(int& count);

  // The developer capture on its own object.
  static ScreenShot& ScreenCapture(Scene& scene);
  // A visibility pass over the children of `holder`, every `interval` seconds.
  static Cleaner& VisibilityPass(GameObject& holder, float interval = 1);
};

}  // namespace vw
