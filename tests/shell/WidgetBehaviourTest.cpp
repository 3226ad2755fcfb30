// Button behaviours and show/hide pieces of the shell, driven as the scene drives them:
// pointer events through the event system, bound operations called directly.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "shell/CheckMark.h"
#include "shell/DeviceNumberFormat.h"
#include "shell/Folding.h"
#include "shell/MenuButton.h"
#include "shell/SetShow.h"
#include "shell/UIButton.h"

namespace vw {
namespace {

// Compares channel by channel with a small tolerance, for colours that come out of float blending
// and may miss the exact value by a rounding error.
void ExpectNear(Color got, Color want) {
  EXPECT_NEAR(got.r, want.r, 1e-6f);
  EXPECT_NEAR(got.g, want.g, 1e-6f);
  EXPECT_NEAR(got.b, want.b, 1e-6f);
  EXPECT_NEAR(got.a, want.a, 1e-6f);
}

// Each test gets its own engine with an empty scene, and adds the objects it needs. Pointer events
// go through the scene's event system, so they reach a button by its place on screen.
class ShellWidgets : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.RegisterScene(0, "ui", [](Scene&) {});
    scene = &engine.LoadScene(0);
    events = &EventSystem::Get(*scene);
  }
  // A 100x100 button at (50, 50) whose image starts white.
  UIButton& Button() {
    GameObject& o = scene->CreateGameObject("button");
    o.AddComponent<RectTransform>().Place({0, 0}, {50, 50}, {100, 100});
    image = &o.AddComponent<Image>();
    UIButton& b = o.AddComponent<UIButton>();
    // Halves the colour channels but keeps alpha, so a press on the white image aims at (0.5, 0.5,
    // 0.5, 1).
    b.multiplier = Color(0.5f, 0.5f, 0.5f, 1);
    b.PointerDown.AddListener([this] { ++downs; });
    b.PointerUp.AddListener([this] { ++ups; });
    engine.Frame(1.0f / 60);  // Start
    return b;
  }

  Engine engine;
  Scene* scene = nullptr;
  EventSystem* events = nullptr;
  Image* image = nullptr;
  int downs = 0, ups = 0;
};

TEST_F(ShellWidgets, UIButtonReleaseFiresOnlyWithinFourPixels) {
  struct Case {
    const char* name;
    Vector2 release;
    bool moveAllowed;
    bool fires;
  };
  // The distance must be strictly less than 4: 3.9 fires and 4 does not. It is measured in a
  // straight line, so 3 across and 4 up count as 5. With moveAllowed the distance no longer
  // matters, even for a release at (400, 400), off the button.
  const Case cases[] = {
      {"in place", {100, 100}, false, true},
      {"3.9 pixels right", {103.9f, 100}, false, true},
      {"4 pixels right", {104, 100}, false, false},
      {"diagonal 3-4-5", {103, 104}, false, false},
      {"4 pixels, move allowed", {104, 100}, true, true},
      {"far outside, move allowed", {400, 400}, true, true},
  };
  UIButton& b = Button();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    b.moveAllowed = c.moveAllowed;
    // One button serves all the cases and its listeners add to the fixture's counters, so these
    // start again from zero each time.
    downs = ups = 0;
    events->PointerDown(0, {100, 100});
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(b.downPos, (Vector2{100, 100}));
    events->PointerMove(0, c.release);
    events->PointerUp(0, c.release);
    EXPECT_EQ(ups, c.fires ? 1 : 0);
    EXPECT_EQ(b.target, Color::White());  // released: back to the base colour either way
  }
}

TEST_F(ShellWidgets, UIButtonEasesTowardItsTintAndJumpsBackWhenShownAgain) {
  UIButton& b = Button();
  events->PointerDown(0, {100, 100});
  EXPECT_EQ(b.target, Color(0.5f, 0.5f, 0.5f, 1));
  engine.Frame(1.0f / 60);  // a third of the way: 1 + (0.5 - 1) / 3
  // The press only sets the target; the image moves when a frame runs. Here red goes from 1 to
  // about 0.833.
  EXPECT_NEAR(image->color.r, 1 - 0.5f / 3, 1e-6f);
  EXPECT_FLOAT_EQ(image->color.a, 1);
  engine.Frame(1.0f / 60);  // a third of what is left
  // The gap to the target shrinks to 2/3 in each frame: 0.5 * 4/9 is about 0.222, which leaves
  // green at about 0.722.
  EXPECT_NEAR(image->color.g, 0.5f + 0.5f * (2.0f / 3) * (2.0f / 3), 1e-6f);

  // Hidden while still pressed and half tinted, with no release sent. Showing it again must reset
  // both image and target without a frame in between, or the button would come back dark.
  b.gameObject().SetActive(false);
  b.gameObject().SetActive(true);  // shown again: base colour at once
  EXPECT_EQ(image->color, Color::White());
  EXPECT_EQ(b.target, Color::White());

  // Unclamped, a weight of 2 would carry the image from 1 past 0.5 to 0.
  b.smoothing = 0.5f;  // weight 2 is clamped to 1: no overshoot
  events->PointerDown(0, {100, 100});
  engine.Frame(1.0f / 60);
  ExpectNear(image->color, Color(0.5f, 0.5f, 0.5f, 1));

  b.colorControl = false;            // the image is left alone
  events->PointerUp(0, {100, 100});  // though the target is white again
  Color before = image->color;
  engine.Frame(1.0f / 60);
  EXPECT_EQ(image->color, before);
}

TEST_F(ShellWidgets, UIButtonTintsItsOverrideGraphicWhenGivenOne) {
  GameObject& o = scene->CreateGameObject("button");
  o.AddComponent<RectTransform>().Place({0, 0}, {0, 0}, {10, 10});
  Image& own = o.AddComponent<Image>();
  Image& other = scene->CreateGameObject("icon").AddComponent<Image>();
  // A base colour other than white shows that the tint multiplies the graphic's own colour: 0.6 *
  // 0.8 = 0.48.
  other.color = Color(0.6f, 0.6f, 0.6f, 1);
  UIButton& b = o.AddComponent<UIButton>();
  // Set before the first frame, because the button settles in its start which graphic it tints and
  // what base colour it saves.
  b.overrideGraphic = &other;
  engine.Frame(1.0f / 60);
  EXPECT_EQ(b.image, &other);
  EXPECT_EQ(b.saved, other.color);
  // At this frame step a smoothing of 1 gives the full weight, so a single frame reaches the
  // target.
  b.smoothing = 1;
  events->PointerDown(0, {5, 5});
  engine.Frame(1.0f / 60);
  EXPECT_NEAR(other.color.r, 0.6f * 0.8f, 1e-6f);  // the default multiplier
  EXPECT_EQ(own.color, Color::White());
}

TEST_F(ShellWidgets, MenuButtonDrivesPressingAndFiresOnRelease) {
  GameObject& o = scene->CreateGameObject("menu");
  Animator& anim = o.AddComponent<Animator>();
  MenuButton& m = o.AddComponent<MenuButton>();
  int fired = 0;
  // The check sits inside the listener because the order within Up() matters: Pressing must
  // already be false when the event fires.
  m._event.AddListener([&] {
    EXPECT_FALSE(anim.GetBool("Pressing"));  // the animation is released first
    ++fired;
  });
  engine.Frame(1.0f / 60);
  m.Down();
  EXPECT_TRUE(anim.GetBool("Pressing"));
  EXPECT_EQ(fired, 0);
  m.Up();
  EXPECT_EQ(fired, 1);

  // Without an Animator, Down() and Up() must still work and the event must still fire, taking the
  // shared count from 1 to 2.
  MenuButton& bare = scene->CreateGameObject("bare").AddComponent<MenuButton>();
  bare._event.AddListener([&] { ++fired; });
  engine.Frame(1.0f / 60);
  bare.Down();
  bare.Up();
  EXPECT_EQ(fired, 2);
}

TEST_F(ShellWidgets, FoldingHidesTheGrandchildAndSwapsItsButtons) {
  GameObject& panel = scene->CreateGameObject("panel");
  GameObject& body = scene->CreateGameObject("body", &panel.transform());
  GameObject& content = scene->CreateGameObject("content", &body.transform());
  GameObject& sibling = scene->CreateGameObject("sibling", &body.transform());
  GameObject& fold = scene->CreateGameObject("fold");
  GameObject& unfold = scene->CreateGameObject("unfold");
  Folding& f = panel.AddComponent<Folding>();
  f.foldButton = &fold;
  f.unfoldButton = &unfold;
  // Content is found by position, as the first child of the panel's first child. The sibling comes
  // second under body, so folding leaves it shown.
  EXPECT_EQ(f.Content(), &content);

  f.Fold();
  EXPECT_TRUE(f.folded);
  EXPECT_FALSE(content.activeSelf());
  EXPECT_TRUE(body.activeSelf());
  EXPECT_TRUE(sibling.activeSelf());
  EXPECT_FALSE(fold.activeSelf());
  EXPECT_TRUE(unfold.activeSelf());

  f.UnFold();
  EXPECT_FALSE(f.folded);
  EXPECT_TRUE(content.activeSelf());
  EXPECT_TRUE(fold.activeSelf());
  EXPECT_FALSE(unfold.activeSelf());

  Folding& empty = scene->CreateGameObject("empty").AddComponent<Folding>();
  EXPECT_EQ(empty.Content(), nullptr);
  empty.Fold();  // no content, no buttons: only the state changes
  EXPECT_TRUE(empty.folded);
}

TEST_F(ShellWidgets, TogglShowsItsMarkWhenOn) {
  struct Case {
    const char* name;
    bool isOn;
    bool markShownInScene;
    bool markAfterStart;
  };
  // Starting in the off state hides the mark, but starting in the on state does not show it: a
  // mark hidden in the scene stays hidden until SetOn() is called.
  const Case cases[] = {
      {"off hides the mark", false, true, false},
      {"on keeps a shown mark", true, true, true},
      {"on keeps a hidden mark", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& o = scene->CreateGameObject("toggle");
    GameObject& mark = scene->CreateGameObject("mark", &o.transform());
    mark.SetActive(c.markShownInScene);
    CheckMark& t = o.AddComponent<CheckMark>();
    // Written straight to the field before the first frame, so the mark keeps its scene state
    // until the component starts.
    t.isOn = c.isOn;
    engine.Frame(1.0f / 60);
    EXPECT_EQ(mark.activeSelf(), c.markAfterStart);
    t.SetOn();
    EXPECT_TRUE(t.isOn);
    EXPECT_TRUE(mark.activeSelf());
    t.SetOff();
    EXPECT_FALSE(t.isOn);
    EXPECT_FALSE(mark.activeSelf());
  }
}

TEST(SetShowLabel, SpecialAndRoundingForms) {
  struct Case {
    float value;
    bool special, round;
    const char* add;
    const char* want;  // null: label unchanged
  };
  // Special values are cut to a whole number, and 0 to 3 pick x0, x2, x4 and x8: 2.7 becomes 2 and
  // gives x4. Anything else, NaN included, is refused. Otherwise the value is written as a number
  // after the added text, with at most two decimals when round is set.
  const Case cases[] = {
      {0, true, false, "", "x0"},
      {1, true, false, "", "x2"},
      {2.7f, true, false, "", "x4"},
      {3, true, false, "", "x8"},
      {-0.5f, true, false, "", "x0"},  // truncation toward zero
      {4, true, false, "", nullptr},
      {-1, true, false, "", nullptr},
      {NAN, true, false, "", nullptr},
      {0.125f, false, true, "", "0.12"},  // exact halves of a hundredth go to even
      {0.375f, false, true, "", "0.38"},
      {1.8500001f, false, true, "", "1.85"},
      {1.8500001f, false, false, "", "1.85"},
      {2.2f, false, false, "", "2.2"},
      {45, false, false, "fps ", "fps 45"},
      {0.1234f, false, false, "", "0.1234"},
      {0.1234f, false, true, "", "0.12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value));
    // A recognisable starting text, so that a refused value can be seen to leave the output
    // untouched.
    std::string out = "before";
    bool changed = SetShow::Label(c.value, c.special, c.round, c.add, '.', out);
    EXPECT_EQ(changed, c.want != nullptr);
    EXPECT_EQ(out, c.want ? c.want : "before");
  }
}

TEST_F(ShellWidgets, SetShowLabelsItsSliderInTheDeviceFormat) {
  GameObject& o = scene->CreateGameObject("slider");
  Slider& s = o.AddComponent<Slider>();
  // Makes room for the largest value set below, 7.
  s.maxValue = 10;
  Text& label = scene->CreateGameObject("label").AddComponent<Text>();
  SetShow& show = o.AddComponent<SetShow>();
  show.Show = &label;
  show.RoundToThree = true;
  // The listener ignores the value it is handed, since Set() takes it from the slider on the same
  // object. Each SetValue() below therefore refreshes the label at once.
  s.onValueChanged.AddListener([&](float) { show.Set(); });

  show.decimalSeparator = ',';
  s.SetValue(1.8500001f);
  EXPECT_EQ(label.text, "1,85");
  show.decimalSeparator = 0;  // the device's
  s.SetValue(2.2f);
  // The separator is asked for here too, as it depends on the device the test runs on.
  EXPECT_EQ(label.text, std::string("2") + DeviceNumberFormat::DecimalSeparator() + "2");

  show.special = true;
  s.SetValue(7);  // no level of that number
  EXPECT_EQ(label.text, "2.2");
  s.SetValue(1);
  EXPECT_EQ(label.text, "x2");
}

TEST(DeviceNumberFormatGeneral, SevenSignificantDigitsWithTheSeparator) {
  struct Case {
    float value;
    char sep;
    const char* want;
  };
  // Seven digits still fit plainly, while eight are rounded and turn to exponent form: 12345678
  // gives 1.234568E+07. On the small side the change comes between 0.0001 and 0.00001. Negative
  // zero loses its sign, and the separator does not appear in whole numbers.
  const Case cases[] = {
      {2.2f, '.', "2.2"},
      {1.85f, ',', "1,85"},
      {45, ',', "45"},
      {0, '.', "0"},
      {-0.0f, '.', "0"},
      {-3.5f, ',', "-3,5"},
      {1234567, '.', "1234567"},
      {12345678, '.', "1.234568E+07"},
      {0.0001f, '.', "0.0001"},
      {0.00001f, ',', "1E-05"},
      {1.0f / 3, '.', "0.3333333"},
      {INFINITY, '.', "Infinity"},
      {NAN, '.', "NaN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(DeviceNumberFormat::General(c.value, c.sep), c.want);
  }
  // The classic locale is the same on every machine, so its separator can be tested against a
  // fixed character.
  EXPECT_EQ(DeviceNumberFormat::SeparatorOf(std::locale::classic()), '.');
}

}  // namespace
}  // namespace vw
