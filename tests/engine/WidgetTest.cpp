// Sliders, input fields, dropdowns and animation parameters, driven through the event system
// and the engine's input as the front-end drives them.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/Animator.h"
#include "engine/Dropdown.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/InputField.h"
#include "engine/RectTransform.h"
#include "engine/Slider.h"
#include "engine/Text.h"

namespace vw {
namespace {

// Each test gets its own engine with one empty scene on a 400 by 300 screen, and drives widgets
// only through that scene's event system and the engine's input. Positions are in screen pixels
// with y pointing up.
class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.services().screenWidth = 400;
    engine.services().screenHeight = 300;
    engine.RegisterScene(0, "ui", [](Scene&) {});
    scene = &engine.LoadScene(0);
    events = &EventSystem::Get(*scene);
  }
  template <class W>
  W& Widget(const char* name, Rect r) {
    // The rect is placed from a zero anchor, so a test can press at the same coordinates it gave
    // here: a slider at x 100, 200 wide, is a quarter along at x 150.
    GameObject& o = scene->CreateGameObject(name);
    o.AddComponent<RectTransform>().Place({0, 0}, {r.x, r.y}, {r.width, r.height});
    return o.AddComponent<W>();
  }
  void Tap(Vector2 p) {
    events->PointerDown(0, p);
    events->PointerUp(0, p);
  }
  // The text is only queued by the first call; the frame lets a focused field take it before the
  // test looks at the result.
  void Type(const char* text) {
    engine.input().AddInputString(text);
    engine.Frame(1.0f / 60);
  }

  Engine engine;
  Scene* scene = nullptr;
  EventSystem* events = nullptr;
};

TEST_F(WidgetTest, SliderFollowsThePointerWithinItsRange) {
  auto& slider = Widget<Slider>("slider", {100, 100, 200, 20});
  slider.minValue = 10;
  slider.maxValue = 20;
  std::vector<float> seen;
  slider.onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  // The slider spans x 100 to 300, so 150 gives (150 - 100) / 200 = 0.25 and 10 + 0.25 * 10 =
  // 12.5. In the same way 250 gives 17.5.
  events->PointerDown(0, {150, 110});  // a quarter along
  events->PointerMove(0, {250, 110});
  events->PointerMove(0, {900, 110});  // past the end: clamped
  events->PointerMove(0, {901, 110});  // no change, no event
  events->PointerUp(0, {901, 110});
  EXPECT_EQ(seen, (std::vector<float>{12.5f, 17.5f, 20}));

  slider.wholeNumbers = true;
  // 13.6 is rounded to 14 and is the fourth notification. The silent set to -5 is clamped to 10
  // and adds none, hence the count of 4.
  slider.SetValue(13.6f);
  EXPECT_EQ(slider.value(), 14);
  slider.SetValueWithoutNotify(-5);
  EXPECT_EQ(slider.value(), 10);
  EXPECT_EQ(seen.size(), 4u);

  slider.direction = Slider::Direction::TopToBottom;
  // Whole numbers must be off again here, or the expected 12.5 could not be held.
  slider.wholeNumbers = false;
  Tap({120, 115});  // three quarters of the height up: a quarter of the way down
  EXPECT_FLOAT_EQ(slider.value(), 12.5f);
}

TEST_F(WidgetTest, InputFieldTakesTypedTextUntilTheEditEnds) {
  auto& field = Widget<InputField>("field", {0, 0, 200, 40});
  auto& shown = scene->CreateGameObject("text").AddComponent<Text>();
  auto& hint = scene->CreateGameObject("hint").AddComponent<Text>();
  field.textComponent = &shown;
  field.placeholder = &hint;
  std::vector<std::string> ends, submits;
  field.onEndEdit.AddListener([&](const std::string& t) { ends.push_back(t); });
  field.onSubmit.AddListener([&](const std::string& t) { submits.push_back(t); });

  Type("ignored");  // not focused yet
  EXPECT_EQ(field.text(), "");
  EXPECT_TRUE(hint.enabled());
  Tap({10, 10});
  EXPECT_TRUE(field.isFocused());
  // The accented letter is two UTF-8 bytes. Three backspaces take "llo" away and leave it whole,
  // then "!" is appended.
  Type("h\xC3\xA9llo");
  Type("\b\b\b!");
  EXPECT_EQ(field.text(), "h\xC3\xA9!");
  EXPECT_EQ(shown.text, "h\xC3\xA9!");
  EXPECT_FALSE(hint.enabled());
  Type("\n");
  EXPECT_FALSE(field.isFocused());

  Tap({10, 10});
  // Nothing is typed in this edit or the next, so both report the text left by the first one. The
  // key is released before the field is pressed again.
  engine.input().SetKey(KeyCode::Escape, true);
  engine.Frame(1.0f / 60);
  engine.input().SetKey(KeyCode::Escape, false);
  Tap({10, 10});
  Tap({300, 250});  // a press elsewhere ends the edit
  EXPECT_EQ(ends, (std::vector<std::string>{"h\xC3\xA9!", "h\xC3\xA9!", "h\xC3\xA9!"}));
  EXPECT_EQ(submits, (std::vector<std::string>{"h\xC3\xA9!"}));  // Return only

  field.contentType = InputField::ContentType::IntegerNumber;
  field.characterLimit = 3;
  // Dropping the letter leaves "-1234", which the limit cuts to "-12": the minus sign counts as
  // one of the three characters.
  field.SetText("-12a34");
  EXPECT_EQ(field.text(), "-12");
  field.SetText("");
  EXPECT_TRUE(hint.enabled());
}

// While a field has focus its keys are typing: no shortcut fires, however its focus began or
// ends.
TEST_F(WidgetTest, AFocusedFieldOwnsTheKeyboard) {
  auto& a = Widget<InputField>("a", {0, 0, 200, 40});
  auto& b = Widget<InputField>("b", {0, 100, 200, 40});
  Input& in = engine.input();
  // The shortcuts are read before the frame runs, while the keys have just gone down. The keys are
  // released after it, so each chord starts with none of the previous chord's keys held.
  auto pressed = [&](std::initializer_list<KeyCode> keys) {
    for (KeyCode k : keys) in.SetKey(k, true);
    const HistoryKey history = in.History();
    const bool p = in.ShortcutDown(KeyCode::P);
    engine.Frame(1.0f / 60);
    for (KeyCode k : keys) in.SetKey(k, false);
    return std::pair(history, p);
  };
  // An initializer_list does not own its elements. They live as long as the chords array because
  // that array is brace-initialised in place; a Chord assigned from a temporary list would be left
  // dangling.
  struct Chord {
    std::initializer_list<KeyCode> keys;
    HistoryKey history;
    bool p;
  };
  const Chord chords[] = {
      {{KeyCode::LeftControl, KeyCode::Z}, HistoryKey::Undo, false},
      {{KeyCode::RightControl, KeyCode::LeftShift, KeyCode::Z}, HistoryKey::Redo, false},
      {{KeyCode::LeftControl, KeyCode::Y}, HistoryKey::Redo, false},
      {{KeyCode::Z}, HistoryKey::None, false},
      {{KeyCode::P}, HistoryKey::None, true},
  };
  // With `on` false, every chord must yield neither a history key nor P. `when` names the stage in
  // a failure message.
  auto expectShortcuts = [&](bool on, const char* when) {
    for (const Chord& c : chords) {
      const auto [history, p] = pressed(c.keys);
      EXPECT_EQ(history, on ? c.history : HistoryKey::None) << when;
      EXPECT_EQ(p, on && c.p) << when;
    }
  };
  expectShortcuts(true, "no field focused");
  a.ActivateInputField();
  expectShortcuts(false, "a focused");
  Tap({10, 110});  // focus moves to b; the keyboard stays taken
  ASSERT_TRUE(b.isFocused());
  expectShortcuts(false, "b focused");
  Type("\n");
  expectShortcuts(true, "after Return");
  // This focus starts in code and ends by hiding the object, with no pointer event at either end;
  // the keyboard must still be given back.
  b.ActivateInputField();
  b.gameObject().SetActive(false);
  expectShortcuts(true, "after the focused field was hidden");
  a.ActivateInputField();
  Tap({300, 250});
  expectShortcuts(true, "after a press elsewhere");
}

TEST_F(WidgetTest, DropdownOpensSelectsAndClosesOnAPressElsewhere) {
  auto& dropdown = Widget<Dropdown>("dropdown", {100, 200, 100, 30});
  auto& caption = scene->CreateGameObject("caption").AddComponent<Text>();
  dropdown.options = {"Default", "Custom", "Third"};
  dropdown.captionText = &caption;
  // The options are assigned straight to the field, so the caption shows the first one only after
  // this call.
  dropdown.RefreshShownValue();
  // The slider fills the lower 200 pixels, right under the open list, so a press that fell through
  // the list would change its value.
  auto& below = Widget<Slider>("below", {0, 0, 400, 200});
  std::vector<int> chosen;
  dropdown.onValueChanged.AddListener([&](int v) { chosen.push_back(v); });

  EXPECT_EQ(caption.text, "Default");
  Tap({150, 215});
  ASSERT_TRUE(dropdown.expanded());
  // Three options of the dropdown's own height, 30, make a list 90 high hanging from y 200 down to
  // 110. Option 0 covers y 170 to 200 and option 1 covers 140 to 170.
  EXPECT_EQ(dropdown.ListRect(), Rect(100, 110, 100, 90));
  EXPECT_EQ(dropdown.OptionAt({150, 175}), 0);
  EXPECT_EQ(dropdown.OptionAt({150, 155}), 1);
  Tap({150, 155});  // over "Custom", which also lies over the slider
  EXPECT_FALSE(dropdown.expanded());
  EXPECT_EQ(chosen, std::vector<int>{1});
  EXPECT_EQ(caption.text, "Custom");
  EXPECT_EQ(below.value(), 0);

  Tap({150, 215});
  Tap({350, 50});  // outside: closes, and the slider gets nothing
  EXPECT_FALSE(dropdown.expanded());
  EXPECT_EQ(below.value(), 0);
  // With the list closed the same press reaches the slider: 350 / 400 = 0.875.
  Tap({350, 50});
  EXPECT_GT(below.value(), 0.8f);

  // The selected index was 1, which the shorter list no longer has, so refreshing brings it back
  // to 0.
  dropdown.options = {"Only"};
  dropdown.RefreshShownValue();
  EXPECT_EQ(dropdown.value(), 0);
  EXPECT_EQ(caption.text, "Only");
}

TEST_F(WidgetTest, DropdownNearTheBottomOpensUpwards) {
  auto& dropdown = Widget<Dropdown>("dropdown", {0, 10, 100, 30});
  dropdown.options = {"a", "b"};
  dropdown.Show();
  // Two options need 60 pixels but only 10 lie below, so the list starts at the dropdown's top
  // edge, y 40. Option 0 is still the uppermost row, y 70 to 100.
  EXPECT_EQ(dropdown.ListRect(), Rect(0, 40, 100, 60));
  EXPECT_EQ(dropdown.OptionAt({50, 95}), 0);
}

TEST_F(WidgetTest, AnimatorControllerSeesParametersAndConsumesTriggers) {
  auto& animator = scene->CreateGameObject("button").AddComponent<Animator>();
  std::vector<std::string> changes;
  animator.onParameterChanged = [&](Animator&, const std::string& name) { changes.push_back(name); };
  int starts = 0;
  // The controller runs once per frame and is what turns parameters into a state. Consuming the
  // trigger clears it, so the second frame does not count another start, and it adds no entry to
  // `changes`.
  animator.controller = [&](Animator& a, float) {
    a.state = a.GetBool("Pressing") ? "pressed" : "idle";
    if (a.ConsumeTrigger("Start")) ++starts;
  };
  animator.SetBool("Pressing", true);
  animator.SetBool("Pressing", true);  // unchanged: no notification
  animator.SetTrigger("Start");
  engine.Frame(0.1f);
  EXPECT_EQ(animator.state, "pressed");
  EXPECT_EQ(starts, 1);
  EXPECT_FALSE(animator.IsTriggerSet("Start"));
  animator.SetBool("Pressing", false);
  engine.Frame(0.1f);
  EXPECT_EQ(animator.state, "idle");
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(changes, (std::vector<std::string>{"Pressing", "Start", "Pressing"}));
}

}  // namespace
}  // namespace vw
