/*
 * Builds the shell's widgets out of plain elements. Element makes an object with a RectTransform,
 * Label adds a text child, and the public builders add images, behaviour components and listeners
 * on top of these two. The listeners and animation controllers are lambdas holding raw pointers to
 * components of the same widget, so those components must live as long as the lambdas can run.
 * Button also serves as a part of the folding panel and the tutorial card.
 */
#include "shell/ShellWidgets.h"

#include <iterator>
#include <memory>
#include <utility>

#include "engine/Animator.h"
#include "engine/EventTrigger.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "shell/CheckMark.h"
#include "shell/Cleaner.h"
#include "shell/FPSCounter.h"
#include "shell/Folding.h"
#include "shell/MenuButton.h"
#include "shell/ScreenShot.h"
#include "shell/SetShow.h"
#include "shell/Tutorial.h"
#include "shell/UIButton.h"

namespace vw {

namespace {

// The order here is the order of display, and the number of entries sets the tutorial's length:
// three steps of 2.5 seconds make 7.5 seconds.
constexpr std::pair<const char*, const char*> kSteps[] = {
    {"Add", "Tap the floor or a cube's face to add a cube."},
    {"Orbit", "Drag across the view to turn the camera around the model."},
    {"Paint", "Pick a colour, choose the paint tool and tap a cube."},
};

GameObject& Element(Scene& scene, Transform* parent, const std::string& name) {
  GameObject& o = scene.CreateGameObject(name, parent);
  o.AddComponent<RectTransform>();
  return o;
}

// The text fills its owner at first; callers that need margins reposition it through the returned
// Text.
Text& Label(Scene& scene, GameObject& owner, const std::string& text, Color color, int fontSize = 18) {
  GameObject& o = Element(scene, &owner.transform(), "Label");
  o.GetComponent<RectTransform>()->Fill();
  Text& t = o.AddComponent<Text>();
  t.text = text;
  t.color = color;
  t.fontSize = fontSize;
  return t;
}

}  // namespace

UIButton& ShellWidgets::Button(Scene& scene, Transform* parent, const std::string& name,
                               const std::string& label, std::function<void()> onRelease, Color color) {
  GameObject& o = Element(scene, parent, name);
  Image& image = o.AddComponent<Image>();
  image.color = color;
  image.cornerRadius = 6;
  UIButton& button = o.AddComponent<UIButton>();
  // An empty function is not added as a listener, so a button may be built without an action.
  if (onRelease) button.PointerUp.AddListener(std::move(onRelease));
  Label(scene, o, label, kLabelColor);
  return button;
}

MenuButton& ShellWidgets::Menu(Scene& scene, Transform* parent, const std::string& name,
                               const std::string& label, std::function<void()> action, Color color) {
  GameObject& o = Element(scene, parent, name);
  Image& image = o.AddComponent<Image>();
  image.color = color;
  image.cornerRadius = 6;
  Animator& anim = o.AddComponent<Animator>();
  // The image and the animator sit on the same element, so the pointer captured by the controller
  // refers to a sibling component.
  Image* img = &image;
  // Light buttons darken while pressed, dark ones lighten, so that the press shows on both.
  bool dark = color.r * 0.3f + color.g * 0.59f + color.b * 0.11f < 0.5f;
  // The weighted sum estimates brightness. The default button colour gives about 0.94, so it
  // counts as light and its red drops from 0.93 to about 0.70; the panel colour gives about 0.23,
  // so it moves a quarter of the way to white. Alpha stays the same in both cases.
  Color pressed = dark ? Color::Lerp(color, Color(1, 1, 1, color.a), 0.25f)
                       : Color(color.r * 0.75f, color.g * 0.75f, color.b * 0.75f, color.a);
  anim.controller = [img, color, pressed](Animator& a, float dt) {
    // Starts from the current colour, not from a fixed end, so a press or release halfway through
    // a fade continues smoothly. At 60 frames per second each frame covers a third of the
    // remaining distance.
    img->color = Color::Lerp(img->color, a.GetBool("Pressing") ? pressed : color, dt * 20);
  };
  MenuButton& menu = o.AddComponent<MenuButton>();
  if (action) menu._event.AddListener(std::move(action));
  EventTrigger& trigger = o.AddComponent<EventTrigger>();
  MenuButton* m = &menu;
  trigger.pointerDown.AddListener([m] { m->Down(); });
  trigger.pointerUp.AddListener([m] { m->Up(); });
  Label(scene, o, label, kLabelColor);
  return menu;
}

Folding& ShellWidgets::FoldingPanel(Scene& scene, Transform* parent, const std::string& name,
                                    const std::string& title) {
  GameObject& panel = Element(scene, parent, name);
  Folding& folding = panel.AddComponent<Folding>();

  // Created before the header so that it is the panel's first child, the place where the content
  // is expected.
  GameObject& body = Element(scene, &panel.transform(), "Body");
  body.GetComponent<RectTransform>()->Fill();
  GameObject& content = Element(scene, &body.transform(), "Content");
  // Leaves the top 36 units free for the header, which is stretched over exactly that strip.
  content.GetComponent<RectTransform>()->Stretch({0, 0}, {1, 1}, {0, 0}, {0, -kHeaderHeight});
  content.AddComponent<Image>().color = kPanelColor;

  GameObject& header = Element(scene, &panel.transform(), "Header");
  header.GetComponent<RectTransform>()->Stretch({0, 1}, {1, 1}, {0, -kHeaderHeight}, {0, 0});
  header.AddComponent<Image>().color = kHeaderColor;
  Text& heading = Label(scene, header, title, kLightLabelColor);
  heading.alignment = TextAnchor::MiddleLeft;
  heading.bold = true;
  // Replaces the full-size layout from Label: 10 units of margin on the left, and a header's
  // height kept free on the right for the fold button.
  heading.rectTransform()->Stretch({0, 0}, {1, 1}, {10, 0}, {-kHeaderHeight, 0});

  Folding* f = &folding;
  // The buttons are 28 units square, the 36 of the header less 8.
  float side = kHeaderHeight - 8;
  UIButton& fold = Button(scene, &header.transform(), "Fold", "-", [f] { f->Fold(); });
  fold.gameObject().GetComponent<RectTransform>()->Place({1, 0.5f}, {-4, 0}, {side, side});
  UIButton& unfold = Button(scene, &header.transform(), "Unfold", "+", [f] { f->UnFold(); });
  unfold.gameObject().GetComponent<RectTransform>()->Place({1, 0.5f}, {-4, 0}, {side, side});
  // Both buttons occupy the same spot, so only one may be active at a time; the panel starts
  // unfolded and therefore offers "Fold".
  unfold.gameObject().SetActive(false);
  folding.foldButton = &fold.gameObject();
  folding.unfoldButton = &unfold.gameObject();
  return folding;
}

CheckMark& ShellWidgets::CheckBox(Scene& scene, Transform* parent, const std::string& name, bool isOn) {
  GameObject& box = Element(scene, parent, name);
  Image& frame = box.AddComponent<Image>();
  frame.color = kButtonColor;
  frame.cornerRadius = 4;
  frame.raycastTarget = false;  // the owner of the modifier takes the presses
  // Must remain the first child of the box, since that position marks it as the check mark.
  GameObject& mark = Element(scene, &box.transform(), "Checkmark");
  // The inset of 4 leaves the frame visible around the tick.
  mark.GetComponent<RectTransform>()->Fill(4);
  Image& tick = mark.AddComponent<Image>();
  tick.color = {0.25f, 0.55f, 0.95f, 1};
  tick.cornerRadius = 3;
  tick.raycastTarget = false;
  CheckMark& check = box.AddComponent<CheckMark>();
  check.isOn = isOn;
  return check;
}

SetShow& ShellWidgets::ValueSlider(Scene& scene, Transform* parent, const std::string& name, float minValue,
                                   float maxValue, float value, const ValueLabel& label) {
  GameObject& o = Element(scene, parent, name);
  Slider& slider = o.AddComponent<Slider>();
  slider.minValue = minValue;
  slider.maxValue = maxValue;
  slider.wholeNumbers = label.special;
  // Set after the range and the whole-number mode, and before any listener exists. No event
  // announces this value, which is why Set is called directly at the end.
  slider.SetValueWithoutNotify(value);

  GameObject& valueObject = Element(scene, &o.transform(), "Value");
  RectTransform& rect = *valueObject.GetComponent<RectTransform>();
  rect.Place({1, 0.5f}, {12, 0}, {72, 28});
  rect.pivot = {0, 0.5f};
  Text& text = valueObject.AddComponent<Text>();
  text.alignment = TextAnchor::MiddleLeft;
  text.color = kLightLabelColor;

  // Goes on the slider's own element because Set looks for the Slider there.
  SetShow& show = o.AddComponent<SetShow>();
  show.Show = &text;
  show.add = label.add;
  show.RoundToThree = label.roundToThree;
  show.special = label.special;
  show.decimalSeparator = label.decimalSeparator;
  SetShow* s = &show;
  slider.onValueChanged.AddListener([s](float) { s->Set(); });
  // Needs the text pointer and the label options filled in above; with `Show` still null it would
  // return without writing anything.
  show.Set();
  return show;
}

FPSCounter& ShellWidgets::FrameRateCounter(Scene& scene, Transform* parent, bool average) {
  GameObject& o = Element(scene, parent, average ? "FPSCounter (mean)" : "FPSCounter");
  Text& text = o.AddComponent<Text>();
  text.color = kLightLabelColor;
  text.fontSize = 16;
  FPSCounter& counter = o.AddComponent<FPSCounter>();
  counter.avarage = average;
  counter.text = &text;
  return counter;
}

// The pointer refers to a constant array with static storage, so it stays valid and the caller
// must not free it.
const std::pair<const char*, const char*>* ShellWidgets::TutorialSteps(int& count) {
  count = static_cast<int>(std::size(kSteps));
  return kSteps;
}

Tutorial& ShellWidgets::TutorialOverlay(Scene& scene, Transform* parent) {
  GameObject& root = Element(scene, parent, "Tutorial");
  root.GetComponent<RectTransform>()->Fill();

  GameObject& card = Element(scene, &root.transform(), "Card");
  card.GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {420, 150});
  Image& back = card.AddComponent<Image>();
  back.color = kPanelColor;
  back.cornerRadius = 10;
  Text& title = Label(scene, card, "", kLightLabelColor, 26);
  title.bold = true;
  title.alignment = TextAnchor::UpperCenter;
  title.rectTransform()->Fill(14);
  Text& hint = Label(scene, card, "", kLightLabelColor, 18);
  hint.rectTransform()->Stretch({0, 0}, {1, 1}, {16, 44}, {-16, -52});
  card.SetActive(false);

  // The animator sits on the root because the controller switches the card off; the root stays
  // active to receive the next "Start".
  Animator& anim = root.AddComponent<Animator>();
  GameObject* cardObject = &card;
  Text* titleText = &title;
  Text* hintText = &hint;
  anim.controller = [cardObject, titleText, hintText](Animator& a, float) {
    if (a.ConsumeTrigger("Start")) a.Play("Step");
    // Tested after "Start", so when both triggers are set in one frame the skip is played last.
    // The empty state name stands for idle.
    if (a.ConsumeTrigger("Skip")) a.Play("");
    // The step follows from the time spent in the state: 6 seconds gives step 2, "Paint", and 7.5
    // gives 3, past the end, which returns the animator to idle and hides the card. Outside "Step"
    // the -1 keeps it hidden.
    int step = a.state == "Step" ? static_cast<int>(a.stateTime / kTutorialStepSeconds) : -1;
    bool shown = step >= 0 && step < static_cast<int>(std::size(kSteps));
    if (!shown && a.state == "Step") a.Play("");
    if (shown) {
      titleText->text = kSteps[step].first;
      hintText->text = kSteps[step].second;
    }
    cardObject->SetActive(shown);
  };
  EventTrigger& skip = card.AddComponent<EventTrigger>();
  Animator* animator = &anim;
  // Only sets the trigger; the controller does the actual closing when it next runs.
  skip.pointerUp.AddListener([animator] { animator->SetTrigger("Skip"); });
  // The press on the card closes it too; the button says so.
  UIButton& close = Button(scene, &card.transform(), "TutorialClose", "Close",
                           [animator] { animator->SetTrigger("Skip"); });
  close.gameObject().GetComponent<RectTransform>()->Place({1, 0}, {-10, 10}, {80, 30});
  // The label is the only child Button creates, so index 0 is its text; the smaller size suits the
  // 30-unit height.
  close.transform().children()[0]->gameObject().GetComponent<Text>()->fontSize = 15;
  return root.AddComponent<Tutorial>();
}

ScreenShot& ShellWidgets::ScreenCapture(Scene& scene) {
  return scene.CreateGameObject("ScreenShot").AddComponent<ScreenShot>();
}

Cleaner& ShellWidgets::VisibilityPass(GameObject& holder, float interval) {
  // Added to the given holder itself; unlike the other builders, this one creates no element.
  Cleaner& cleaner = holder.AddComponent<Cleaner>();
  cleaner.cleansPerSecond = interval;
  return cleaner;
}

}  // namespace vw
