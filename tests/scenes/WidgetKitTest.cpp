// The widget kit the scenes are built from, pressed through the event system.
#include <gtest/gtest.h>

#include <string>

#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/RectTransform.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "scenes/WidgetKit.h"
#include "shell/CheckMark.h"
#include "shell/FPSCounter.h"
#include "shell/MenuButton.h"
#include "shell/ScreenShot.h"
#include "shell/SetShow.h"
#include "shell/Tutorial.h"
#include "shell/UIButton.h"

namespace vw {
namespace {

// The step is an exact binary fraction, so frame times add up without rounding: 32 steps make
// exactly half a second.
constexpr float kStep = 1.0f / 64;

// Every test builds its widgets under canvas in a scene that starts empty, then drives them with
// pointer events and frames of a chosen length. Positions in the tests are pixels on the 800 by
// 600 screen set here, so {400, 300} is its centre.
class Built : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.services().screenWidth = 800;
    engine.services().screenHeight = 600;
    engine.RegisterScene(0, "ui", [](Scene&) {});
    scene = &engine.LoadScene(0);
    events = &EventSystem::Get(*scene);
    canvas = &kit().Element("Canvas");
    canvas->Fill();
  }
  // Each call makes a new kit on the same scene. The temporary is gone at the end of the
  // statement, so what it built has to live in the scene, not in the kit.
  WidgetKit kit(float scale = 1) { return WidgetKit(*scene, scale); }
  static RectTransform& Layout(Component& c) { return *c.gameObject().GetComponent<RectTransform>(); }
  // No frame runs between the press and the release, so a click has to come from the two events
  // alone.
  void Tap(Vector2 p) {
    events->PointerDown(0, p);
    events->PointerUp(0, p);
  }
  // Looks at the first child only, so a widget that puts something else before its label gets null
  // or the wrong text here.
  Text* LabelOf(Component& c) {
    return c.transform().children().empty() ? nullptr
                                            : c.transform().children()[0]->gameObject().GetComponent<Text>();
  }

  // Owns the scene; the pointers below lead into it and are set in SetUp.
  Engine engine;
  Scene* scene = nullptr;
  EventSystem* events = nullptr;
  RectTransform* canvas = nullptr;
};

TEST_F(Built, TintButtonFiresOnATapButNotOnASlide) {
  int released = 0;
  RectTransform& e = kit().Element("Save", canvas);
  UIButton& b = kit().TintButton(e, "Save", [&] { ++released; });
  e.Place({0, 0}, {100, 100}, {120, 40});
  engine.Frame(kStep);
  ASSERT_NE(LabelOf(b), nullptr);
  EXPECT_EQ(LabelOf(b)->text, "Save");
  EXPECT_EQ(b.saved, Theme::kLightButton);
  Tap({150, 120});  // on the label: the label leaves the press to the button
  EXPECT_EQ(released, 1);
  // The button covers y from 100 to 140, so the release at 130 is still on it. It is the 10 pixels
  // of movement that cancel the click, not leaving the button.
  events->PointerDown(0, {150, 120});
  events->PointerMove(0, {150, 130});
  events->PointerUp(0, {150, 130});
  EXPECT_EQ(released, 1);
}

// Light buttons darken while held, dark ones lighten, and both act only on the release.
TEST_F(Built, HoldButtonShowsThePressAndActsOnRelease) {
  struct Case {
    const char* name;
    Color face;
    float pressedRed;
  };
  // Light faces lose a quarter of their red, dark ones go a quarter of the way to 1: a red of 0.2
  // would become 0.2 + 0.8 * 0.25 = 0.4.
  for (const Case& c : {Case{"light", Theme::kLightButton, Theme::kLightButton.r * 0.75f},
                        Case{"dark", Theme::kBar, Theme::kBar.r + (1 - Theme::kBar.r) * 0.25f}}) {
    SCOPED_TRACE(c.name);
    int acted = 0;
    RectTransform& e = kit().Element(c.name, canvas);
    e.Place({0, 0}, {0, 0}, {100, 50});
    MenuButton& m = kit().HoldButton(
        e, c.name, [&] { ++acted; }, c.face);
    Image& image = *m.gameObject().GetComponent<Image>();
    Animator& anim = *m.gameObject().GetComponent<Animator>();
    engine.Frame(kStep);
    events->PointerDown(0, {50, 25});
    EXPECT_TRUE(anim.GetBool("Pressing"));
    // The colour fades over several frames, while the Pressing flag changes with the event itself.
    // Half a second is enough for the fade to end within the tolerance.
    for (int i = 0; i < 32; ++i) engine.Frame(kStep);
    EXPECT_NEAR(image.color.r, c.pressedRed, 1e-3f);
    EXPECT_EQ(acted, 0);
    events->PointerUp(0, {50, 25});
    EXPECT_FALSE(anim.GetBool("Pressing"));
    EXPECT_EQ(acted, 1);
    for (int i = 0; i < 32; ++i) engine.Frame(kStep);
    EXPECT_NEAR(image.color.r, c.face.r, 1e-3f);
    // The next case is placed on the same spot, so this button is hidden to leave the press to the
    // new one.
    e.gameObject().SetActive(false);
  }
}

TEST_F(Built, CheckBoxShowsItsMarkWhileOnAndTakesThePress) {
  RectTransform& e = kit().Element("Mirror", canvas);
  e.Place({0, 0}, {0, 0}, {120, 32});
  CheckMark& box = kit().CheckBox(e, "Mirror");
  int pressed = 0;
  box.gameObject().GetComponent<Button>()->onClick.AddListener([&] { ++pressed; });
  // Written straight to the field, so the mark is checked only after a frame. SetOn below has to
  // show it with no frame in between.
  box.isOn = false;
  engine.Frame(kStep);
  GameObject& mark = box.transform().children()[0]->gameObject();
  EXPECT_EQ(mark.name, "Check");
  EXPECT_FALSE(mark.activeSelf());
  box.SetOn();
  EXPECT_TRUE(mark.activeSelf());
  Tap({60, 16});
  EXPECT_EQ(pressed, 1);
}

TEST_F(Built, ValueSlidersLabelTheirValuesFromTheStart) {
  auto slider = [&](const char* name, float lo, float hi, bool whole,
                    WidgetKit::ValueLabel format) -> SetShow& {
    // The tracks lie on top of each other, which does no harm because the values are set by call
    // and not by dragging.
    RectTransform& track = kit().Element(name, canvas);
    track.Place({0, 0}, {10, 10}, {200, 30});
    return kit().ValueSlider(track, lo, hi, whole, format);
  };
  SetShow& look = slider("Look", 0.5f, 4, false, {"", true, false, '.'});
  SetShow& aa = slider("AntiAliasing", 0, 3, true, {"", false, true, '.'});
  SetShow& fps = slider("FPS", 20, 120, true, {"fps ", false, false, '.'});
  EXPECT_EQ(look.Show->text, "0");  // the slider's value before any is set
  EXPECT_EQ(aa.Show->text, "x0");
  // The range starts at 20, yet the label reads 0: the limits are not applied to a value nobody
  // has set. The same goes for Look, whose range starts at 0.5.
  EXPECT_EQ(fps.Show->text, "fps 0");
  Slider& lookSlider = *look.gameObject().GetComponent<Slider>();
  lookSlider.SetValue(2.346f);
  EXPECT_EQ(look.Show->text, "2.35");
  Slider& aaSlider = *aa.gameObject().GetComponent<Slider>();
  EXPECT_TRUE(aaSlider.wholeNumbers);
  // Whole numbers turn 2.4 into 2, and the label for 2 reads x4, so this format shows a figure
  // worked out from the value, not the value itself.
  aaSlider.SetValue(2.4f);
  EXPECT_EQ(aa.Show->text, "x4");
  Rect value = look.Show->rectTransform()->rect();
  // The track ends at 10 + 200 = 210, and the label starts 6 pixels after it.
  EXPECT_FLOAT_EQ(value.x, 216);  // just right of the track
}

// Every size the kit is given is in 96 dpi pixels: a kit at twice the scale draws twice as
// big, and a field's text is the child it shows.
TEST_F(Built, SizesFollowTheKitsScale) {
  for (float scale : {1.0f, 2.0f}) {
    SCOPED_TRACE(scale);
    WidgetKit k = kit(scale);
    RectTransform& e = k.Element("Button", canvas);
    e.Place({0, 0}, {0, 0}, {200, 60});
    Button& button = k.PushButton(e, "Go", Theme::kRow,
                                  {Theme::kFontList, Theme::kInk, TextAnchor::MiddleLeft, false, false, 10});
    EXPECT_FLOAT_EQ(button.gameObject().GetComponent<Image>()->cornerRadius, Theme::kRadius * scale);
    Text& label = *button.gameObject().GetComponentInChildren<Text>();
    EXPECT_EQ(label.fontSize, static_cast<int>(Theme::kFontList * scale));
    // The button starts at x 0, so the label's x is the inset alone: 10 at scale 1, 20 at scale 2.
    EXPECT_FLOAT_EQ(label.rectTransform()->rect().x, 10 * scale);
    EXPECT_FALSE(label.wrap);

    RectTransform& f = k.Element("Field", canvas);
    // With an empty style the text takes the theme's body size, again times the scale.
    InputField& field = k.TextField(f, Theme::kDarkField, {}, "Typed");
    ASSERT_NE(field.textComponent, nullptr);
    EXPECT_EQ(field.textComponent->gameObject().name, "Typed");
    EXPECT_EQ(field.textComponent->fontSize, static_cast<int>(Theme::kFontBody * scale));
  }
}

TEST_F(Built, FrameRateReadoutShowsInItsOwnText) {
  FPSCounter& counter = kit().FrameRateCounter(*canvas);
  EXPECT_FALSE(counter.avarage);
  engine.Frame(0.5f);
  // The counter writes to the Text on its own object; the link is checked once a frame has run.
  EXPECT_EQ(counter.text, counter.gameObject().GetComponent<Text>());
  EXPECT_EQ(counter.text->text, "20");
}

TEST_F(Built, TutorialShowsAddOrbitPaintThenHides) {
  Tutorial& t = kit().TutorialOverlay(canvas);
  GameObject& card = t.transform().children()[0]->gameObject();
  ASSERT_EQ(std::size(WidgetKit::kTutorialSteps), 3u);
  EXPECT_STREQ(WidgetKit::kTutorialSteps[0].first, "Add");
  EXPECT_STREQ(WidgetKit::kTutorialSteps[1].first, "Orbit");
  EXPECT_STREQ(WidgetKit::kTutorialSteps[2].first, "Paint");
  // Looks the text up again at each call, so it gives the step shown at that moment.
  auto title = [&] { return card.transform().children()[0]->gameObject().GetComponent<Text>()->text; };
  engine.Frame(kStep);
  EXPECT_FALSE(card.activeSelf());
  EXPECT_EQ(events->Raycast({400, 300}), nullptr);  // the overlay takes no presses

  t.Force();
  engine.Frame(kStep);
  EXPECT_TRUE(card.activeSelf());
  EXPECT_EQ(title(), "Add");
  // Frames in one step, so a 2 second step would take 128. One frame has already run since Force,
  // so each loop ends just past a change of step and not right on it.
  int frames = static_cast<int>(WidgetKit::kTutorialStepSeconds / kStep);
  for (int i = 0; i < frames; ++i) engine.Frame(kStep);
  EXPECT_EQ(title(), "Orbit");
  for (int i = 0; i < frames; ++i) engine.Frame(kStep);
  EXPECT_EQ(title(), "Paint");
  t.Force();  // restarts
  engine.Frame(kStep);
  EXPECT_EQ(title(), "Add");
  // Three steps' worth of frames after the restart runs past the last one, and the card hides by
  // itself.
  for (int i = 0; i < 3 * frames; ++i) engine.Frame(kStep);
  EXPECT_FALSE(card.activeSelf());

  t.Force();
  engine.Frame(kStep);
  ASSERT_TRUE(card.activeSelf());
  Tap({400, 300});  // a press on the card ends it
  // The card's state is read after a frame, as it is after Force.
  engine.Frame(kStep);
  EXPECT_FALSE(card.activeSelf());
}

TEST_F(Built, CaptureIsOneCall) {
  ScreenShot& shot = kit().ScreenCapture();
  // The scene finds the same object the call returned, so nothing more is needed to put it in
  // place.
  EXPECT_EQ(scene->FindObjectOfType<ScreenShot>(), &shot);
}

}  // namespace
}  // namespace vw
