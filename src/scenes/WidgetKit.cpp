/*
 * Builds interface widgets by stacking engine components on scene objects and wiring their events.
 * Element creates an object with a RectTransform, Face and Label add the rectangle and text, and
 * the larger builders combine these with the component that reacts to input. Listeners and
 * animation controllers capture plain pointers to components made in the same call, so those
 * components have to exist for as long as the callbacks can run.
 */
#include "scenes/WidgetKit.h"

#include <iterator>

#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/EventTrigger.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/Slider.h"
#include "shell/ButtonState.h"
#include "shell/CheckMark.h"
#include "shell/ChoicePrompt.h"
#include "shell/FPSCounter.h"
#include "shell/MenuButton.h"
#include "shell/MessageStrip.h"
#include "shell/ScreenShot.h"
#include "shell/SetShow.h"
#include "shell/Tutorial.h"
#include "shell/UIButton.h"

namespace vw {

RectTransform& WidgetKit::Element(const std::string& name, RectTransform* parent) {
  return Element(name, parent ? &parent->transform() : nullptr);
}

RectTransform& WidgetKit::Element(const std::string& name, Transform* parent) {
  return scene_.CreateGameObject(name, parent).AddComponent<RectTransform>();
}

Image& WidgetKit::Face(RectTransform& element, Color color, float radius) {
  Image& image = element.gameObject().AddComponent<Image>();
  image.color = color;
  image.cornerRadius = Px(radius);
  return image;
}

Text& WidgetKit::Label(RectTransform& parent, const std::string& text, const TextStyle& style,
                       const std::string& name) {
  RectTransform& rt = Element(name, &parent);
  // The inset moves both edges inward, hence the negative right offset: an inset of 8 at scale 1.5
  // gives 12 and -12.
  rt.Stretch({0, 0}, {1, 1}, {Px(style.inset), 0}, {-Px(style.inset), 0});
  Text& t = rt.gameObject().AddComponent<Text>();
  t.text = text;
  t.fontSize = static_cast<int>(Px(static_cast<float>(style.size)));
  t.color = style.color;
  t.alignment = style.align;
  t.bold = style.bold;
  t.wrap = style.wrap;
  return t;
}

Button& WidgetKit::PushButton(RectTransform& element, const std::string& label, Color face,
                              const TextStyle& style, float radius) {
  Face(element, face, radius);
  // This is the one Text under the button, so MessageBar and ChoiceDialog can fetch it back with
  // GetComponentInChildren.
  Label(element, label, style);
  return element.gameObject().AddComponent<Button>();
}

UIButton& WidgetKit::TintButton(RectTransform& element, const std::string& label,
                                std::function<void()> onRelease, Color face, const TextStyle& style,
                                float radius) {
  Face(element, face, radius);
  UIButton& button = element.gameObject().AddComponent<UIButton>();
  // Calling an empty std::function throws, so a missing callback is left unbound.
  if (onRelease) button.PointerUp.AddListener(std::move(onRelease));
  Label(element, label, style);
  return button;
}

MenuButton& WidgetKit::HoldButton(RectTransform& element, const std::string& label,
                                  std::function<void()> action, Color face, const TextStyle& style,
                                  float radius) {
  Image* image = &Face(element, face, radius);
  GameObject& o = element.gameObject();
  Animator& anim = o.AddComponent<Animator>();
  // Light buttons darken while pressed, dark ones lighten, so that the press shows on both.
  const bool dark = face.r * 0.3f + face.g * 0.59f + face.b * 0.11f < 0.5f;
  // A dark face goes a quarter of the way to white, a light one a quarter of the way to black,
  // both keeping their alpha: a channel of 0.2 on a dark face becomes 0.4, and one of 0.8 on a
  // light face becomes 0.6.
  const Color pressed = dark ? Color::Lerp(face, Color(1, 1, 1, face.a), 0.25f)
                             : Color(face.r * 0.75f, face.g * 0.75f, face.b * 0.75f, face.a);
  // Each update closes dt * 20 of the remaining gap, a third of it at 60 frames a second. Blending
  // starts from the current colour, so a release halfway through fades back without a jump.
  anim.controller = [image, face, pressed](Animator& a, float dt) {
    image->color = Color::Lerp(image->color, a.GetBool("Pressing") ? pressed : face, dt * 20);
  };
  MenuButton& menu = o.AddComponent<MenuButton>();
  if (action) menu._event.AddListener(std::move(action));
  EventTrigger& trigger = o.AddComponent<EventTrigger>();
  MenuButton* m = &menu;
  trigger.pointerDown.AddListener([m] { m->Down(); });
  trigger.pointerUp.AddListener([m] { m->Up(); });
  Label(element, label, style);
  return menu;
}

ButtonState& WidgetKit::LampButton(RectTransform& element, const std::string& label, int id, Color face,
                                   float radius, const TextStyle& style, const LampPlace& lamp) {
  Face(element, face, radius);
  Text& text = Label(element, label, style);
  RectTransform& lampRect = Element("Lamp", &element);
  lampRect.Stretch(lamp.anchorMin, lamp.anchorMax, lamp.offsetMin * scale_, lamp.offsetMax * scale_);
  Image& lampImage = Face(lampRect, style.color, 2);
  lampImage.raycastTarget = false;
  ButtonState& state = element.gameObject().AddComponent<ButtonState>();
  state.id = id;
  // Lamp and label were built in the passive colour and activeByDefault stays false, so the button
  // starts unlit without a call to SetPassive.
  state.active = Theme::kLit;
  state.passive = style.color;
  state.images = {&lampImage};
  state.text = {&text};
  return state;
}

CheckMark& WidgetKit::CheckBox(RectTransform& element, const std::string& label, Color face) {
  Face(element, face, Theme::kRadius);
  RectTransform& mark = Element("Check", &element);
  mark.Place({0, 0.5f}, {Px(14), 0}, {Px(12), Px(12)});
  Image& dot = mark.gameObject().AddComponent<Image>();
  dot.sprite = "circle";
  dot.color = Theme::kAccent;
  dot.raycastTarget = false;
  Text& text = Label(element, label);
  // Replaces the full stretch set by Label, keeping 24 pixels on the left free for the dot.
  text.rectTransform()->Stretch({0, 0}, {1, 1}, {Px(24), 0}, {0, 0});
  element.gameObject().AddComponent<Button>();
  return element.gameObject().AddComponent<CheckMark>();
}

InputField& WidgetKit::TextField(RectTransform& element, Color face, const TextStyle& text,
                                 const std::string& textName) {
  Face(element, face, Theme::kRadiusSmall);
  InputField& field = element.gameObject().AddComponent<InputField>();
  field.textComponent = &Label(element, "", text, textName);
  return field;
}

SetShow& WidgetKit::ValueSlider(RectTransform& track, float minValue, float maxValue, bool whole,
                                const ValueLabel& label) {
  Slider& slider = track.gameObject().AddComponent<Slider>();
  slider.minValue = minValue;
  slider.maxValue = maxValue;
  slider.wholeNumbers = whole;
  RectTransform& value = Element("Value", &track);
  // Both x anchors sit on the track's right end, so the label keeps a fixed width of 60 pixels at
  // scale 1. Vertically it spans 2.6 track heights, which gives the text room beside a thin track:
  // 26 pixels for a track of 10.
  value.Stretch({1, -0.8f}, {1, 1.8f}, {Px(6), 0}, {Px(66), 0});
  SetShow& show = track.gameObject().AddComponent<SetShow>();
  show.Show = &Label(value, "", {Theme::kFontDetail, Theme::kLit, TextAnchor::MiddleLeft, true});
  show.add = label.add;
  show.RoundToThree = label.roundToThree;
  show.special = label.special;
  show.decimalSeparator = label.decimalSeparator;
  SetShow* s = &show;
  slider.onValueChanged.AddListener([s](float) { s->Set(); });
  // No change event has refreshed the label yet, so the first value is written here, after the
  // format fields above are set.
  show.Set();
  return show;
}

RectTransform& WidgetKit::ModalCover(const std::string& name, RectTransform* parent) {
  RectTransform& cover = Element(name, parent);
  cover.Fill();
  Face(cover, Theme::kModalCover);
  return cover;
}

// Makes a fixed set of hidden rows and hands them to the MessageStrip in index order. Unlike the
// sizes inside, the two offsets are not multiplied by the scale, so they must come in final
// pixels.
MessageStrip& WidgetKit::MessageBar(RectTransform* parent, Vector2 anchorMin, Vector2 anchorMax,
                                    Vector2 offsetMin, Vector2 offsetMax) {
  RectTransform& strip = Element("Messages", parent);
  strip.Stretch(anchorMin, anchorMax, offsetMin, offsetMax);
  MessageStrip& bar = strip.gameObject().AddComponent<MessageStrip>();
  bar.anchorMin = anchorMin;
  bar.anchorMax = anchorMax;
  bar.offsetMin = offsetMin;
  bar.offsetMax = offsetMax;
  bar.gap = Px(Theme::kMargin);
  bar.ink = Theme::kInk;
  bar.faces[static_cast<int>(MessageKind::Success)] = Theme::kSuccessFace;
  bar.faces[static_cast<int>(MessageKind::Note)] = Theme::kNoteFace;
  bar.faces[static_cast<int>(MessageKind::Warning)] = Theme::kWarningFace;
  bar.faces[static_cast<int>(MessageKind::Failure)] = Theme::kFailureFace;
  const float h = Px(Theme::kMessageRowHeight), gap = Px(Theme::kGap * 2), button = Px(Theme::kTouchTarget);
  // The padding centres a touch-size button in the row's height; a row of 56 and a button of 44
  // would give 6.
  const float action = Px(132), pad = (h - button) / 2;
  for (int i = 0; i < Theme::kMessageRows; ++i) {
    RectTransform& row = Element("Message", &strip);
    const float bottom = static_cast<float>(i) * (h + gap);
    row.Stretch({0, 0}, {1, 0}, {0, bottom}, {0, bottom + h});
    MessageStrip::Row r;
    r.row = &row.gameObject();
    r.face = &Face(row, Theme::kNoteFace, Theme::kRadiusLarge);
    r.text = &Label(row, "", {Theme::kFontNote, Theme::kInk, TextAnchor::MiddleLeft});
    // From the right edge inwards come padding, dismiss, padding, action and padding, so the text
    // stops short of both buttons and three paddings. This sum must change together with the two
    // button Stretch calls below.
    r.text->rectTransform()->Stretch({0, 0}, {1, 1}, {Px(14), 0}, {-(action + button + 3 * pad), 0});
    MessageStrip* m = &bar;
    const size_t index = static_cast<size_t>(i);
    RectTransform& act = Element("Message Action", &row);
    act.Stretch({1, 0}, {1, 1}, {-(action + button + 2 * pad), pad}, {-(button + 2 * pad), -pad});
    // The listener holds an index, not a pointer into bar.rows, because the vector may move its
    // elements as rows are added. The index fits because rows are pushed in loop order.
    PushButton(act, "", WithAlpha(Theme::kShade, 0.35f),
               {Theme::kFontNote, Theme::kInk, TextAnchor::MiddleCenter, true})
        .onClick.AddListener([m, index] { m->RunAction(index); });
    r.action = &act.gameObject();
    r.actionText = act.gameObject().GetComponentInChildren<Text>();
    RectTransform& dismiss = Element("Dismiss", &row);
    dismiss.Stretch({1, 0}, {1, 1}, {-(button + pad), pad}, {-pad, -pad});
    PushButton(dismiss, "\u00d7", WithAlpha(Theme::kShade, 0.35f),
               {Theme::kFontHeading, Theme::kInk, TextAnchor::MiddleCenter, true})
        .onClick.AddListener([m, index] { m->Dismiss(index); });
    r.dismissText = dismiss.gameObject().GetComponentInChildren<Text>();
    bar.rows.push_back(r);
    row.gameObject().SetActive(false);
  }
  return bar;
}

ChoicePrompt& WidgetKit::ChoiceDialog(RectTransform* parent) {
  RectTransform& cover = ModalCover("Choice Dialog", parent);
  RectTransform& box = Element("Choice Box", &cover);
  box.Place({0.5f, 0.5f}, {0, 0}, {Px(560), Px(240)});
  Face(box, Theme::kWindow, Theme::kRadiusDialog);
  ChoicePrompt& prompt = cover.gameObject().AddComponent<ChoicePrompt>();
  const float m = Px(Theme::kMargin);
  RectTransform& title = Element("Title", &box);
  title.Stretch({0, 0.78f}, {1, 1}, {m, 0}, {-m, -m});
  prompt.title = &Label(title, "", {Theme::kFontTitle, Theme::kLit, TextAnchor::MiddleLeft, true});
  RectTransform& message = Element("Message", &box);
  message.Stretch({0, 0.3f}, {1, 0.78f}, {m, 0}, {-m, 0});
  prompt.message = &Label(message, "", {Theme::kFontList, Theme::kInk, TextAnchor::UpperLeft});
  prompt.margin = m;
  // Just under the message's lower edge at 0.3. The answers get no placement below; margin and
  // rowTop are passed on to the prompt.
  prompt.rowTop = 0.28f;
  ChoicePrompt* p = &prompt;
  // Every possible answer gets its button up front. The buttons and labels lists are filled side
  // by side, so one index names the same answer in both and in the call to Answer.
  for (size_t i = 0; i < ChoicePrompt::kMaxAnswers; ++i) {
    RectTransform& answer = Element("Answer", &box);
    // The first answer is the one that goes ahead.
    const int index = static_cast<int>(i);
    PushButton(answer, "", i == 0 ? Theme::kAccent : Theme::kRow).onClick.AddListener([p, index] {
      p->Answer(index);
    });
    prompt.buttons.push_back(&answer.gameObject());
    prompt.labels.push_back(answer.gameObject().GetComponentInChildren<Text>());
  }
  cover.gameObject().SetActive(false);
  return prompt;
}

FPSCounter& WidgetKit::FrameRateCounter(RectTransform& parent) {
  RectTransform& rt = Element("FPSCounter", &parent);
  Text& text = rt.gameObject().AddComponent<Text>();
  text.color = Theme::kInk;
  text.fontSize = static_cast<int>(Px(Theme::kFontDetail));
  FPSCounter& counter = rt.gameObject().AddComponent<FPSCounter>();
  counter.text = &text;
  return counter;
}

// The Animator sits on the root, which stays active, and its controller decides at each update
// whether the card is visible.
Tutorial& WidgetKit::TutorialOverlay(RectTransform* parent) {
  RectTransform& root = Element("Tutorial", parent);
  root.Fill();

  RectTransform& card = Element("Card", &root);
  card.Place({0.5f, 0.5f}, {0, 0}, {Px(420), Px(150)});
  Face(card, Theme::kCard, 10);
  Text& title = Label(card, "", {Theme::kFontDisplay, Theme::kInk, TextAnchor::UpperCenter, true});
  title.rectTransform()->Fill(Px(14));
  Text& hint = Label(card, "");
  hint.rectTransform()->Stretch({0, 0}, {1, 1}, {Px(16), Px(44)}, {-Px(16), -Px(52)});
  card.gameObject().SetActive(false);

  Animator& anim = root.gameObject().AddComponent<Animator>();
  GameObject* cardObject = &card.gameObject();
  Text* titleText = &title;
  Text* hintText = &hint;
  anim.controller = [cardObject, titleText, hintText](Animator& a, float) {
    if (a.ConsumeTrigger("Start")) a.Play("Step");
    // Skip is consumed even while no tutorial is running, so a stale one cannot end a later run.
    // Checked after Start, it wins when both are set.
    if (a.ConsumeTrigger("Skip")) a.Play("");
    // The step is the number of whole step times elapsed, or -1 when not running. At 2.5 seconds a
    // step, 3.1 gives 1, the second card, and 7.5 gives 3, which is past the three entries, so the
    // state is left and the card hidden.
    const int step = a.state == "Step" ? static_cast<int>(a.stateTime / kTutorialStepSeconds) : -1;
    const bool shown = step >= 0 && step < static_cast<int>(std::size(kTutorialSteps));
    if (!shown && a.state == "Step") a.Play("");
    if (shown) {
      titleText->text = kTutorialSteps[step].first;
      hintText->text = kTutorialSteps[step].second;
    }
    // Set at every update, so hiding the card from elsewhere would not last; ending the tutorial
    // goes through the Skip trigger.
    cardObject->SetActive(shown);
  };
  EventTrigger& skip = card.gameObject().AddComponent<EventTrigger>();
  Animator* animator = &anim;
  skip.pointerUp.AddListener([animator] { animator->SetTrigger("Skip"); });
  // The press on the card closes it too; the button says so.
  RectTransform& close = Element("TutorialClose", &card);
  TintButton(close, "Close", [animator] { animator->SetTrigger("Skip"); }, Theme::kLightButton,
             {Theme::kFontNote, Theme::kDarkInk});
  close.Place({1, 0}, {-Px(10), Px(10)}, {Px(80), Px(30)});
  return root.gameObject().AddComponent<Tutorial>();
}

ScreenShot& WidgetKit::ScreenCapture() {
  return scene_.CreateGameObject("ScreenShot").AddComponent<ScreenShot>();
}

}  // namespace vw
