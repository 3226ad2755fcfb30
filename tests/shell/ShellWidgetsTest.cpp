// The shell widgets as the scenes build them, pressed through the event system.
#include <gtest/gtest.h>

#include <string>

#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "shell/CheckMark.h"
#include "shell/Cleaner.h"
#include "shell/FPSCounter.h"
#include "shell/Folding.h"
#include "shell/MenuButton.h"
#include "shell/ScreenShot.h"
#include "shell/SetShow.h"
#include "shell/ShellWidgets.h"
#include "shell/Tutorial.h"
#include "shell/UIButton.h"

namespace vw {
namespace {

// A power of two is exact in a float, so frame counts convert to times without rounding drift: 32
// steps are exactly half a second.
constexpr float kStep = 1.0f / 64;

// Sets up an 800 by 600 screen with a canvas filling it, and sends presses through the scene's
// event system, so hit testing and routing between overlapping widgets are exercised along with
// the widget's own code.
class Built : public ::testing::Test {
 protected:
  void SetUp() override {
    // The screen size is set before the canvas is created and told to fill it, so positions in the
    // tests can be read as screen pixels.
    engine.services().screenWidth = 800;
    engine.services().screenHeight = 600;
    engine.RegisterScene(0, "ui", [](Scene&) {});
    scene = &engine.LoadScene(0);
    events = &EventSystem::Get(*scene);
    canvas = &scene->CreateGameObject("Canvas").transform();
    canvas->gameObject().AddComponent<RectTransform>().Fill();
  }
  static RectTransform& Layout(Component& c) { return *c.gameObject().GetComponent<RectTransform>(); }
  // Press and release at one point with no frame between, so whatever a test checks straight
  // afterwards must have happened inside the event calls.
  void Tap(Vector2 p) {
    events->PointerDown(0, p);
    events->PointerUp(0, p);
  }
  // Looks at the first child only, and gives null when there is no child or that child carries no
  // Text.
  Text* LabelOf(Component& c) {
    return c.transform().children().empty() ? nullptr
                                            : c.transform().children()[0]->gameObject().GetComponent<Text>();
  }

  Engine engine;
  Scene* scene = nullptr;
  EventSystem* events = nullptr;
  Transform* canvas = nullptr;
};

TEST_F(Built, ButtonFiresOnATapButNotOnASlide) {
  int released = 0;
  UIButton& b = ShellWidgets::Button(*scene, canvas, "Save", "Save", [&] { ++released; });
  // The button covers x 100 to 220 and y 100 to 140, so both points used below lie inside it.
  Layout(b).Place({0, 0}, {100, 100}, {120, 40});
  engine.Frame(kStep);
  ASSERT_NE(LabelOf(b), nullptr);
  EXPECT_EQ(LabelOf(b)->text, "Save");
  EXPECT_EQ(b.saved, ShellWidgets::kButtonColor);
  Tap({150, 120});  // on the label: the label leaves the press to the button
  EXPECT_EQ(released, 1);
  events->PointerDown(0, {150, 120});
  events->PointerMove(0, {150, 130});
  // The release at y 130 is still over the button. It is the 10 pixel move that turns the press
  // into a slide and cancels the action.
  events->PointerUp(0, {150, 130});
  EXPECT_EQ(released, 1);
}

// The Pressing flag and the action respond inside the pointer calls, while the colour follows over
// several frames. Half a second is allowed for the fade to three quarters of the normal red, and
// the same again for the way back.
TEST_F(Built, MenuButtonDarkensWhilePressedAndActsOnRelease) {
  int acted = 0;
  MenuButton& m = ShellWidgets::Menu(*scene, canvas, "Menu", "Menu", [&] { ++acted; });
  Layout(m).Place({0, 0}, {0, 0}, {100, 50});
  Image& image = *m.gameObject().GetComponent<Image>();
  Animator& anim = *m.gameObject().GetComponent<Animator>();
  engine.Frame(kStep);
  events->PointerDown(0, {50, 25});
  EXPECT_TRUE(anim.GetBool("Pressing"));
  for (int i = 0; i < 32; ++i) engine.Frame(kStep);
  EXPECT_NEAR(image.color.r, ShellWidgets::kButtonColor.r * 0.75f, 1e-3f);
  EXPECT_EQ(acted, 0);
  events->PointerUp(0, {50, 25});
  EXPECT_FALSE(anim.GetBool("Pressing"));
  EXPECT_EQ(acted, 1);
  for (int i = 0; i < 32; ++i) engine.Frame(kStep);
  EXPECT_NEAR(image.color.r, ShellWidgets::kButtonColor.r, 1e-3f);
}

TEST_F(Built, FoldingPanelFoldsThroughItsHeaderButtons) {
  Folding& f = ShellWidgets::FoldingPanel(*scene, canvas, "Settings", "Settings");
  Layout(f).Place({0, 0}, {0, 0}, {300, 400});  // header strip: y 364..400
  ASSERT_NE(f.Content(), nullptr);
  EXPECT_EQ(f.Content()->name, "Content");
  // Placed under Content so that folding can be seen to reach it: the object itself is not
  // switched, it becomes inactive through its parent.
  GameObject& inside = scene->CreateGameObject("slider", &f.Content()->transform());
  engine.Frame(kStep);
  ASSERT_NE(f.foldButton, nullptr);
  ASSERT_NE(f.unfoldButton, nullptr);
  EXPECT_TRUE(f.foldButton->activeInHierarchy());
  EXPECT_FALSE(f.unfoldButton->activeInHierarchy());

  // The rectangle is copied while the fold button is showing. The same centre is tapped again
  // later, which works only if the unfold button takes over that spot.
  Rect button = f.foldButton->GetComponent<RectTransform>()->rect();
  EXPECT_GT(button.y, 360);  // in the header
  Vector2 centre{button.x + button.width / 2, button.y + button.height / 2};
  Tap(centre);
  EXPECT_TRUE(f.folded);
  EXPECT_FALSE(inside.activeInHierarchy());
  EXPECT_TRUE(f.unfoldButton->activeInHierarchy());
  Tap(centre);  // the unfold button sits where the fold button was
  EXPECT_FALSE(f.folded);
  EXPECT_TRUE(inside.activeInHierarchy());
  EXPECT_FALSE(f.unfoldButton->activeInHierarchy());
}

// The initial state is checked after a frame, but SetOn has to switch the mark at once, with no
// frame in between.
TEST_F(Built, CheckMarkFollowsItsState) {
  CheckMark& off = ShellWidgets::CheckBox(*scene, canvas, "Mirror", false);
  CheckMark& on = ShellWidgets::CheckBox(*scene, canvas, "Hollow", true);
  engine.Frame(kStep);
  GameObject& offMark = off.transform().children()[0]->gameObject();
  GameObject& onMark = on.transform().children()[0]->gameObject();
  EXPECT_FALSE(offMark.activeSelf());
  EXPECT_TRUE(onMark.activeSelf());
  off.SetOn();
  EXPECT_TRUE(offMark.activeSelf());
}

// No frame runs in this test, so the labels must be filled in while the slider is built and again
// inside SetValue. The options select a prefix, two decimals (2.346 becomes 2.35) or the sample
// count in place of the level.
TEST_F(Built, ValueSlidersLabelTheirValuesFromTheStart) {
  SetShow& look = ShellWidgets::ValueSlider(*scene, canvas, "Look", 0.5f, 4, 1.85f, {"", true, false, '.'});
  SetShow& aa = ShellWidgets::ValueSlider(*scene, canvas, "AntiAliasing", 0, 3, 0, {"", false, true, '.'});
  SetShow& fps = ShellWidgets::ValueSlider(*scene, canvas, "FPS", 20, 120, 45, {"fps ", false, false, '.'});
  EXPECT_EQ(look.Show->text, "1.85");
  EXPECT_EQ(aa.Show->text, "x0");
  EXPECT_EQ(fps.Show->text, "fps 45");
  Slider& lookSlider = *look.gameObject().GetComponent<Slider>();
  lookSlider.SetValue(2.346f);
  EXPECT_EQ(look.Show->text, "2.35");
  Slider& aaSlider = *aa.gameObject().GetComponent<Slider>();
  EXPECT_TRUE(aaSlider.wholeNumbers);
  // With whole numbers on, 2.4 settles at level 2, and the label shows its sample count, 4.
  aaSlider.SetValue(2.4f);
  EXPECT_EQ(aa.Show->text, "x4");
  Layout(look).Place({0, 0}, {10, 10}, {200, 30});
  Rect value = look.Show->rectTransform()->rect();
  // The track starts at 10 and is 200 wide, so it ends at 210. The value begins 12 further on.
  EXPECT_FLOAT_EQ(value.x, 222);  // to the right of the track
}

TEST_F(Built, FrameRateReadoutShowsInItsOwnText) {
  FPSCounter& mean = ShellWidgets::FrameRateCounter(*scene, canvas, true);
  EXPECT_TRUE(mean.avarage);
  // The first frame moves the smoothed time from 0 to a tenth of 0.5 s, and 1 / 0.05 is 20. With
  // one frame counted, the mean is the same.
  engine.Frame(0.5f);
  EXPECT_EQ(mean.text, mean.gameObject().GetComponent<Text>());
  EXPECT_EQ(mean.text->text, "20");
}

// Force takes effect on the next frame, so a frame follows it before the card is checked. The
// steps then advance by elapsed time, and another Force midway goes back to the first step.
TEST_F(Built, TutorialShowsAddOrbitPaintThenHides) {
  Tutorial& t = ShellWidgets::TutorialOverlay(*scene, canvas);
  GameObject& card = t.transform().children()[0]->gameObject();
  int count = 0;
  const auto* steps = ShellWidgets::TutorialSteps(count);
  // An assertion, because the lines below index three entries and must not run if there are fewer.
  ASSERT_EQ(count, 3);
  EXPECT_STREQ(steps[0].first, "Add");
  EXPECT_STREQ(steps[1].first, "Orbit");
  EXPECT_STREQ(steps[2].first, "Paint");
  auto title = [&] { return card.transform().children()[0]->gameObject().GetComponent<Text>()->text; };
  engine.Frame(kStep);
  EXPECT_FALSE(card.activeSelf());
  // The centre of the screen hits nothing while the card is hidden, so the overlay does not block
  // the widgets beneath it. The same point is tapped at the end, when the card is showing.
  EXPECT_EQ(events->Raycast({400, 300}), nullptr);  // the overlay takes no presses

  t.Force();
  engine.Frame(kStep);
  EXPECT_TRUE(card.activeSelf());
  EXPECT_EQ(title(), "Add");
  int frames = static_cast<int>(ShellWidgets::kTutorialStepSeconds / kStep);
  for (int i = 0; i < frames; ++i) engine.Frame(kStep);
  EXPECT_EQ(title(), "Orbit");
  for (int i = 0; i < frames; ++i) engine.Frame(kStep);
  EXPECT_EQ(title(), "Paint");
  t.Force();  // restarts
  engine.Frame(kStep);
  EXPECT_EQ(title(), "Add");
  // Three full steps from the restart pass the end of the last one, which hides the card without
  // any press.
  for (int i = 0; i < 3 * frames; ++i) engine.Frame(kStep);
  EXPECT_FALSE(card.activeSelf());

  t.Force();
  engine.Frame(kStep);
  ASSERT_TRUE(card.activeSelf());
  Tap({400, 300});  // a press on the card ends it
  engine.Frame(kStep);
  EXPECT_FALSE(card.activeSelf());
}

// The capture helper places its component in the scene by itself, while the visibility helper
// attaches to the object it is given. The interval must arrive unchanged, and 0.25 is exact in
// binary, so plain equality works.
TEST_F(Built, CaptureAndVisibilityPassAreOneCallEach) {
  ScreenShot& shot = ShellWidgets::ScreenCapture(*scene);
  EXPECT_EQ(scene->FindObjectOfType<ScreenShot>(), &shot);
  GameObject& chunks = scene->CreateGameObject("Chunks");
  Cleaner& cleaner = ShellWidgets::VisibilityPass(chunks, 0.25f);
  EXPECT_EQ(&cleaner.gameObject(), &chunks);
  EXPECT_EQ(cleaner.cleansPerSecond, 0.25f);
}

}  // namespace
}  // namespace vw
