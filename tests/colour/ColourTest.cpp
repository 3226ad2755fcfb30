// The colour picker, its swatch and the palette, in a small scene laid out as the editing
// scene lays them out: a palette row, a picker panel (hue slider and a 200 x 100 square with
// its marker) that starts hidden, and the current-colour swatch that shows the panel.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "colour/ColorDisplay.h"
#include "colour/ColorPicker.h"
#include "colour/Palette.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Rendering.h"
#include "engine/Slider.h"

namespace vw {
namespace {

// Small against one byte step of a colour channel, 1/255 or about 0.0039, so a colour that is off
// by a single step fails.
constexpr float kEps = 1e-5f;

// Compares channel by channel within kEps, because the colours under test have been through hue,
// saturation and value in float arithmetic and may differ in the last digits.
void ExpectColor(Color actual, Color expected) {
  EXPECT_NEAR(actual.r, expected.r, kEps);
  EXPECT_NEAR(actual.g, expected.g, kEps);
  EXPECT_NEAR(actual.b, expected.b, kEps);
  EXPECT_NEAR(actual.a, expected.a, kEps);
}

const Color kActive{1, 0.8f, 0, 1};
// Serves twice: it tints the frames of unselected slots, and ResetData also fills the swatches of
// slots 1 and up with it.
const Color kPassive{0.3f, 0.3f, 0.3f, 1};
const Color kDefColor{1, 1, 1, 1};
// Sets the number of slots as well as their colours. The last one is the only one below full value
// (hue 1/12, saturation 1, value 0.5), so it shows whether value is carried along with hue.
const std::vector<Color> kStart = {Color::Red(), Color::Green(), Color::Blue(), Color(0.5f, 0.25f, 0, 1)};

class Colour : public ::testing::Test {
 protected:
  // LoadScene runs Build, which fills in the component pointers, so nothing below may use them
  // earlier. The screen size is set first because the palette and the current swatch are anchored
  // to the top corners.
  void SetUp() override {
    engine.services().screenWidth = 800;
    engine.services().screenHeight = 600;
    engine.RegisterScene(1, "colour", [this](Scene& s) { Build(s); });
    scene = &engine.LoadScene(1);
    events = &EventSystem::Get(*scene);
  }

  // The anchor is also the point of the element that the offset places: the square, with anchor
  // (0, 0), offset (100, 100) and size 200 x 100, spans x 100..300 and y 100..200.
  static RectTransform& Element(Scene& s, const char* name, Transform* parent, Vector2 anchor, Vector2 offset,
                                Vector2 size) {
    auto& rt = s.CreateGameObject(name, parent).AddComponent<RectTransform>();
    rt.Place(anchor, offset, size);
    return rt;
  }

  void Build(Scene& s) {
    auto& row = Element(s, "Palette", nullptr, {0, 1}, {10, -10}, {400, 40});
    palette = &row.gameObject().AddComponent<Palette>();
    palette->active = kActive;
    palette->passive = kPassive;
    palette->defColor = kDefColor;
    for (size_t j = 0; j < kStart.size(); ++j) {
      auto& frame = Element(s, "Slot", &row.transform(), {0, 0}, {j * 50.0f, 0}, {40, 40});
      // The palette is given the frames, not the swatches. The frame's image carries the selection
      // tint, and its child's image carries the slot's colour.
      palette->slots.push_back(&frame.gameObject().AddComponent<Image>());
      auto& swatch = Element(s, "Swatch", &frame.transform(), {0.5f, 0.5f}, {0, 0}, {30, 30});
      swatch.gameObject().AddComponent<Image>().color = kStart[j];
    }

    auto& panel = Element(s, "Picker", nullptr, {0, 0}, {0, 0}, {400, 300});
    // Switched off before the picker is added and wired; the first test finds the panel active
    // once the scene has loaded.
    panel.gameObject().SetActive(false);
    picker_ = &panel.gameObject();
    auto& hue = Element(s, "Hue", &panel.transform(), {0, 0}, {100, 20}, {200, 20});
    slider = &hue.gameObject().AddComponent<Slider>();
    // This hue is what the first test expects in the current colour, in the material's _H and in
    // slot 0.
    slider->SetValueWithoutNotify(0.25f);
    auto& square = Element(s, "Square", &panel.transform(), {0, 0}, {100, 100}, {200, 100});
    // The image and the picker share this one material, so the tests can read the hue the picker
    // writes to _H from the fixture's own pointer.
    square.gameObject().AddComponent<Image>().material = spectrum;
    picker = &square.gameObject().AddComponent<ColorPicker>();
    marker = &Element(s, "Marker", &square.transform(), {0.5f, 0.5f}, {0, 0}, {12, 12});
    // The marker lies on top of the square, at first right at its centre, where the drag test
    // presses. As a raycast target it would take that press instead of the square.
    marker->gameObject().AddComponent<Image>().raycastTarget = false;
    picker->color = &drawing;
    picker->marker = marker;
    picker->spectrum = spectrum;
    picker->slider = slider;
    // The new value is dropped because Refresh takes no argument; the picker has its own pointer
    // to the slider.
    slider->onValueChanged.AddListener([this](float) { picker->Refresh(); });

    auto& swatch = Element(s, "Current", nullptr, {1, 1}, {-10, -10}, {40, 40});
    swatch.gameObject().AddComponent<Image>();
    display = &swatch.gameObject().AddComponent<ColorDisplay>();
    display->picker = &panel.gameObject();
    display->color = &drawing;
  }

  // The marker's offset from the square's centre (square: x 100..300, y 100..200).
  Vector2 MarkerLocal() const { return marker->position() - Vector2(200, 150); }
  // Reads the inner swatch; palette->slots[j]->color is the frame's tint instead.
  Color SlotColor(int j) const { return palette->Swatch(j)->color; }

  // The picker and the display both hold its address. Declared before the engine, it is destroyed
  // after it and so outlives the scene that points here.
  Color drawing = Color::Clear();  // the session's current colour
  Engine engine;
  Scene* scene = nullptr;
  EventSystem* events = nullptr;
  std::shared_ptr<Material> spectrum = std::make_shared<Material>("HueSquare");
  Palette* palette = nullptr;
  GameObject* picker_ = nullptr;
  Slider* slider = nullptr;
  ColorPicker* picker = nullptr;
  RectTransform* marker = nullptr;
  ColorDisplay* display = nullptr;
};

// The current colour starts clear and slot 0 starts red, so finding (0.375, 0.5, 0.25) in both
// shows that the picker wrote them while the scene loaded. The marker at the centre stands for
// saturation and value 0.5.
TEST_F(Colour, PickerWakesAtStartWithHalfSaturationAndValueIntoSlotZero) {
  EXPECT_TRUE(picker_->activeSelf());
  ExpectColor(drawing, Color::HSVToRGB(0.25f, 0.5f, 0.5f));
  ExpectColor(SlotColor(0), drawing);
  ExpectColor(SlotColor(1), Color::Green());
  EXPECT_EQ(MarkerLocal(), Vector2(0, 0));
  EXPECT_FLOAT_EQ(spectrum->GetFloat("_H"), 0.25f);
  EXPECT_EQ(palette->index, 0);
  EXPECT_EQ(palette->slots[0]->color, kActive);
  EXPECT_EQ(palette->slots[3]->color, kPassive);

  // The display's swatch is checked only after a frame has run, whereas slot 0 already holds the
  // colour straight after loading.
  engine.Frame(0.02f);
  ExpectColor(display->image->color, drawing);
  display->TogglePicker();
  EXPECT_FALSE(picker_->activeSelf());
  display->TogglePicker();
  EXPECT_TRUE(picker_->activeSelf());
}

// The marker's offset is ((s - 0.5) * 200, (v - 0.5) * 100). Grey 0.8 has s = 0 and v = 0.8, which
// gives (-100, 30); dark olive has s = 0.25 / 0.5 and v = 0.5, the centre. Black comes after olive
// on purpose of order: the hue must return from 1/6 to 0.
TEST_F(Colour, SetColorConvertsToHueSaturationAndValue) {
  struct Case {
    const char* name;
    Color given;
    float hue;
    Vector2 marker;
    Color current;
  };
  const Case cases[] = {
      {"red: right and top edge", Color::Red(), 0, {100, 50}, Color::Red()},
      {"grey keeps hue 0, alpha dropped",
       Color(0.8f, 0.8f, 0.8f, 0.8f),
       0,
       {-100, 30},
       Color(0.8f, 0.8f, 0.8f, 1)},
      {"blue", Color::Blue(), 2.0f / 3, {100, 50}, Color::Blue()},
      {"dark olive", Color(0.5f, 0.5f, 0.25f, 1), 1.0f / 6, {0, 0}, Color(0.5f, 0.5f, 0.25f, 1)},
      {"black", Color::Black(), 0, {-100, -50}, Color::Black()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    picker->SetColor(c.given);
    EXPECT_NEAR(slider->value(), c.hue, kEps);
    EXPECT_NEAR(MarkerLocal().x, c.marker.x, 1e-3f);
    EXPECT_NEAR(MarkerLocal().y, c.marker.y, 1e-3f);
    ExpectColor(drawing, c.current);
    ExpectColor(SlotColor(0), c.current);
    EXPECT_NEAR(spectrum->GetFloat("_H"), c.hue, kEps);
  }
}

// The offset from the centre reads back as saturation and value: the pointer at (100, 175) gives s
// = 0 and v = 0.75, a grey whatever the hue.
TEST_F(Colour, MarkerFollowsThePointerClampedToTheSquare) {
  slider->SetValue(0.5f);  // cyan hue
  struct Case {
    const char* name;
    Vector2 pointer;
    Vector2 marker;
    Color current;
  };
  const Case cases[] = {
      {"left edge: a grey of the value", {100, 175}, {-100, 25}, Color(0.75f, 0.75f, 0.75f, 1)},
      {"bottom edge: black", {250, 100}, {50, -50}, Color::Black()},
      {"past the top: value 1", {300, 900}, {100, 50}, Color(0, 1, 1, 1)},
      {"past the left and below", {-50, -50}, {-100, -50}, Color::Black()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The press lands inside the square so that the drag belongs to it; the moves that follow may
    // leave it, and the marker then stops at the nearest edge.
    events->PointerDown(0, {200, 150});
    events->PointerMove(0, c.pointer);
    events->PointerUp(0, c.pointer);
    EXPECT_EQ(MarkerLocal(), c.marker);
    ExpectColor(drawing, c.current);
  }
}

TEST_F(Colour, HueSliderKeepsTheMarkerAndTheSelectedSlotFollowsEvenWhilePaletteHidden) {
  events->PointerDown(0, {250, 150});
  events->PointerMove(0, {400, 400});  // held at saturation 1, value 1
  events->PointerUp(0, {400, 400});
  // Hidden before the hue changes, so the check of slot 0 shows that the picker's write reaches an
  // inactive palette.
  palette->gameObject().SetActive(false);
  slider->SetValue(1.0f / 3);
  EXPECT_EQ(MarkerLocal(), Vector2(100, 50));
  EXPECT_FLOAT_EQ(picker->lastS, 1);
  EXPECT_FLOAT_EQ(picker->lastV, 1);
  ExpectColor(drawing, Color::Green());
  ExpectColor(SlotColor(0), Color::Green());
  EXPECT_NEAR(spectrum->GetFloat("_H"), 1.0f / 3, kEps);

  slider->SetValue(5);  // out of range: held at 1, which is red again
  EXPECT_EQ(slider->value(), 1);
  ExpectColor(drawing, Color::Red());
}

TEST_F(Colour, SelectingASlotMakesItsColourCurrentWhetherThePickerIsShownOrFolded) {
  palette->SelectSlot(2);
  ExpectColor(drawing, Color::Blue());
  EXPECT_NEAR(slider->value(), 2.0f / 3, kEps);
  EXPECT_EQ(palette->slots[2]->color, kActive);
  EXPECT_EQ(palette->slots[0]->color, kPassive);

  // Picker folded away: the slot's colour still becomes current, so a hue nudge after
  // unfolding starts from it (hue 1/12, saturation 1, value 0.5) instead of overwriting it
  // with the last slot's.
  display->TogglePicker();
  palette->SelectSlot(3);
  EXPECT_EQ(palette->index, 3);
  EXPECT_EQ(palette->slots[3]->color, kActive);
  ExpectColor(drawing, kStart[3]);
  ExpectColor(SlotColor(3), kStart[3]);
  display->TogglePicker();
  // Only the hue moves, so value 0.5 must survive from slot 3. Had the picker kept blue's value of
  // 1, the result would be full red.
  slider->SetValue(0);
  ExpectColor(SlotColor(3), Color(0.5f, 0, 0, 1));
  ExpectColor(drawing, Color(0.5f, 0, 0, 1));
  ExpectColor(SlotColor(2), Color::Blue());

  // With four slots the valid indices are 0 to 3; any other leaves the selection as it was.
  palette->SelectSlot(7);  // no such slot
  EXPECT_EQ(palette->index, 3);
}

TEST_F(Colour, DataRoundTripAndPartialRecords) {
  SCOPED_TRACE("round trip: alpha becomes 1");
  // PaletteData holds only r, g and b, so the alpha of 0.4 cannot survive and comes back as 1.
  palette->Swatch(1)->color = Color(0.1f, 0.2f, 0.3f, 0.4f);
  PaletteData data = palette->GetData();
  ASSERT_EQ(data.r.size(), kStart.size());
  EXPECT_FLOAT_EQ(data.g[1], 0.2f);
  palette->SetData(data);
  EXPECT_EQ(SlotColor(1), Color(0.1f, 0.2f, 0.3f, 1));
  EXPECT_EQ(SlotColor(2), Color::Blue());

  Color current = drawing;
  // A record shorter than the palette fills the first slots and leaves the rest. The current
  // colour stays too, although slot 0 is the selected one.
  palette->SetData(PaletteData{{0.5f, 0.6f}, {0.5f, 0.6f}, {0.5f, 0.6f}});
  EXPECT_EQ(SlotColor(0), Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(SlotColor(1), Color(0.6f, 0.6f, 0.6f, 1));
  EXPECT_EQ(SlotColor(2), Color::Blue());
  EXPECT_EQ(drawing, current);
  // Nine entries for four slots: the surplus is ignored.
  palette->SetData(PaletteData{std::vector<float>(9, 1), std::vector<float>(9, 0), std::vector<float>(9, 0)});
  EXPECT_EQ(SlotColor(3), Color::Red());
}

// A reset puts defColor into slot 0 and passive into the others, but keeps the selected index and
// the current colour.
TEST_F(Colour, ResetRunsAtOnceWhenShownAndOnceOnTheNextShowWhenHidden) {
  palette->SelectSlot(1);
  Color current = drawing;
  palette->ResetData();
  EXPECT_EQ(SlotColor(0), kDefColor);
  EXPECT_EQ(SlotColor(1), kPassive);
  EXPECT_EQ(SlotColor(3), kPassive);
  EXPECT_EQ(palette->index, 1);
  EXPECT_EQ(drawing, current);

  // Makes slot 0 grey, so that a reset that has not run yet can be told from one that has.
  palette->SetData(PaletteData{{0.5f}, {0.5f}, {0.5f}});
  palette->gameObject().SetActive(false);
  palette->ResetData();
  EXPECT_TRUE(palette->resetOnEnable);
  EXPECT_EQ(SlotColor(0), Color(0.5f, 0.5f, 0.5f, 1));
  palette->gameObject().SetActive(true);
  EXPECT_FALSE(palette->resetOnEnable);
  EXPECT_EQ(SlotColor(0), kDefColor);
  // Green would turn back to defColor if showing the palette a second time ran the reset again.
  palette->Swatch(0)->color = Color::Green();
  palette->gameObject().SetActive(false);
  palette->gameObject().SetActive(true);
  EXPECT_EQ(SlotColor(0), Color::Green());
}

}  // namespace
}  // namespace vw
