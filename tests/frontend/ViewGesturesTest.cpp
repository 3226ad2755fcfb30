// Pointer traffic sorted into presses for the scene and camera gestures: each case feeds a
// sequence of mouse, wheel and finger events (frame by frame, as the front-end does) and
// checks what reached the view's touch surface and a widget, and where the camera went,
// against a twin scene whose orbit helper was driven by hand with the expected moves.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "camera/OrbitCamera.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "frontend/ViewGestures.h"
#include "scenes/EditingScene.h"

namespace vw {
namespace {

constexpr float kStep = 1.0f / 60.0f;
const Vector2 kView(400, 300);  // on the touch surface
const Vector2 kWidget(60, 60);  // on the widget in the bottom left corner

// Writes down every pointer event its element gets, with the frame it came in.
struct Recorder : Component, IPointerDownHandler, IPointerUpHandler, IPointerClickHandler, IDragHandler {
  const long* frame = nullptr;
  std::vector<std::string> seen;
  void Note(const char* what, const PointerEventData& d) {
    seen.push_back(std::to_string(*frame) + " " + what + " " + std::to_string(d.pointerId));
  }
  void OnPointerDown(PointerEventData& d) override { Note("down", d); }
  void OnPointerUp(PointerEventData& d) override { Note("up", d); }
  void OnPointerClick(PointerEventData& d) override { Note("click", d); }
  void OnDrag(PointerEventData& d) override { Note("drag", d); }
};

// An 800 x 600 screen: a camera ten units in front of the origin looking at it, with its
// orbit helper; the view's touch surface over the whole screen and a widget on top of it.
struct View {
  Engine engine;
  Scene* scene = nullptr;
  OrbitCamera* orbit = nullptr;
  Recorder* surface = nullptr;
  Recorder* widget = nullptr;
  long frame = 0;

  View() {
    engine.services().screenWidth = 800;
    engine.services().screenHeight = 600;
    engine.RegisterScene(0, "view", [this](Scene& s) {
      GameObject& cam = s.CreateGameObject("Main Camera");
      cam.tag = "MainCamera";
      cam.AddComponent<Camera>();
      cam.transform().localPosition = {0, 0, -10};
      orbit = &s.CreateGameObject("Orbit").AddComponent<OrbitCamera>();
      EventSystem::Get(s);
      auto element = [&](const char* name) -> RectTransform& {
        RectTransform& rt = s.CreateGameObject(name).AddComponent<RectTransform>();
        rt.gameObject().AddComponent<Image>().color = Color::Clear();
        return rt;
      };
      RectTransform& view = element(EditingScene::kTouchSurface);
      view.Fill();
      surface = &view.gameObject().AddComponent<Recorder>();
      RectTransform& button = element("Widget");
      button.Place({0, 0}, {10, 10}, {100, 100});
      widget = &button.gameObject().AddComponent<Recorder>();
    });
    scene = &engine.LoadScene(0);
    surface->frame = widget->frame = &frame;
    engine.Frame(kStep);  // starts the orbit helper, which takes its pivot
  }
  const Transform& camera() const { return scene->mainCamera()->transform(); }
};

// The front-end's order within a frame: events, then the gestures' tick, then the engine.
struct Driver {
  View& view;
  ViewGestures gestures{view.engine};
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      gestures.Tick();
      view.engine.Frame(kStep);
      ++view.frame;
    }
  }
};

struct Case {
  const char* name;
  std::function<void(Driver&)> input;
  std::function<void(OrbitCamera&)> camera;  // the moves expected of the orbit helper
  std::vector<std::string> surface, widget;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Two fingers 100 pixels apart about the view's centre, then finger 0 moves 10 pixels out
// (the centre pans 5 left, the spread grows to 110) and finger 1 moves 20 pixels out.
void SpreadFingers(Driver& d) {
  d.gestures.FingerMove(0, kView + Vector2(-60, 0));
  d.Frames(1);
  d.gestures.FingerMove(1, kView + Vector2(70, 0));
  d.Frames(1);
}
void ExpectSpread(OrbitCamera& o) {
  o.Pan({-5, 0});
  o.Pinch(kView + Vector2(-5, 0), 1.1f);
  o.Pan({10, 0});
  o.Pinch(kView + Vector2(5, 0), 130.0f / 110.0f);
}

std::vector<Case> Cases() {
  using B = PointerButton;
  return {
      {"LeftClickOnTheViewIsAPressOfTheSurface",
       [](Driver& d) {
         d.gestures.MouseDown(B::Left, kView);
         d.Frames(1);
         d.gestures.MouseUp(B::Left, kView);
       },
       nullptr,
       {"0 down -1", "1 up -1", "1 click -1"},
       {}},
      {"LeftDragReachesTheSurfaceAsADrag",
       [](Driver& d) {
         d.gestures.MouseDown(B::Left, kView);
         d.gestures.MouseMove(kView + Vector2(20, 0), true);
         d.gestures.MouseMove(kView + Vector2(40, 0), false);  // the button went up elsewhere
         d.gestures.MouseUp(B::Left, kView + Vector2(20, 0));
       },
       nullptr,
       {"0 down -1", "0 drag -1", "0 up -1"},
       {}},
      {"RightDragOrbitsByEachMove",
       [](Driver& d) {
         d.gestures.MouseDown(B::Right, kView);
         d.gestures.MouseMove(kView + Vector2(30, 0), false);
         d.Frames(1);
         d.gestures.MouseMove(kView + Vector2(30, -20), false);
         d.gestures.MouseUp(B::Right, kView + Vector2(30, -20));
         d.gestures.MouseMove(kView, false);  // after the release: nothing
       },
       [](OrbitCamera& o) {
         o.Orbit({30, 0});
         o.Orbit({0, -20});
       },
       {},
       {}},
      {"MiddleDragPans",
       [](Driver& d) {
         d.gestures.MouseDown(B::Middle, kView);
         d.gestures.MouseMove(kView + Vector2(-15, 25), false);
         d.gestures.MouseUp(B::Middle, kView + Vector2(-15, 25));
       },
       [](OrbitCamera& o) {
         o.Pan({-15, 25});
       },
       {},
       {}},
      {"ShiftRightDragPans",
       [](Driver& d) {
         d.view.engine.input().SetKey(KeyCode::LeftShift, true);
         d.gestures.MouseDown(B::Right, kView);
         d.view.engine.input().SetKey(KeyCode::LeftShift, false);  // the mode holds to the release
         d.gestures.MouseMove(kView + Vector2(12, 8), false);
         d.gestures.MouseUp(B::Right, kView + Vector2(12, 8));
       },
       [](OrbitCamera& o) {
         o.Pan({12, 8});
       },
       {},
       {}},
      {"RightDragFromAWidgetMovesNothing",
       [](Driver& d) {
         d.gestures.MouseDown(B::Right, kWidget);
         d.gestures.MouseMove(kView, false);
         d.gestures.MouseUp(B::Right, kView);
       },
       nullptr,
       {},
       {}},
      {"WheelZoomsAtTheCursorOnTheView",
       [](Driver& d) { d.gestures.Wheel(kView + Vector2(50, 20), 2); },
       [](OrbitCamera& o) { o.ZoomAt(kView + Vector2(50, 20), 2); },
       {},
       {}},
      {"WheelOverAWidgetIsIgnored", [](Driver& d) { d.gestures.Wheel(kWidget, 3); }, nullptr, {}, {}},
      {"QuickTapIsHeldBackAndDeliveredWholeOnLift",
       [](Driver& d) {
         d.gestures.FingerDown(0, kView);
         d.Frames(2);
         d.gestures.FingerUp(0, kView);
         d.Frames(10);
       },
       nullptr,
       {"2 down 0", "2 up 0", "2 click 0"},
       {}},
      {"FingerHeldStillReachesTheSurfaceWhenTheHoldBackEnds",
       [](Driver& d) {
         d.gestures.FingerDown(0, kView);
         d.Frames(10);
         d.gestures.FingerUp(0, kView);
       },
       nullptr,
       {"6 down 0", "10 up 0", "10 click 0"},
       {}},
      {"FingerMovedPastTheThresholdIsDeliveredAtOnceAsADrag",
       [](Driver& d) {
         d.gestures.FingerDown(0, kView);
         d.Frames(1);
         d.gestures.FingerMove(0, kView + Vector2(3, 0));  // within the threshold: still held
         d.Frames(1);
         d.gestures.FingerMove(0, kView + Vector2(10, 0));
         d.Frames(1);
         d.gestures.FingerUp(0, kView + Vector2(10, 0));
       },
       nullptr,
       {"2 down 0", "2 drag 0", "3 up 0"},
       {}},
      {"TwoFingersPanWithTheirCentreAndZoomWithTheirSpread",
       [](Driver& d) {
         d.gestures.FingerDown(0, kView + Vector2(-50, 0));
         d.Frames(1);
         d.gestures.FingerDown(1, kView + Vector2(50, 0));
         SpreadFingers(d);
         d.gestures.FingerUp(0, kView + Vector2(-60, 0));
         d.gestures.FingerMove(1, kView);  // the finger left on the glass does nothing more
         d.gestures.FingerUp(1, kView);
         d.Frames(10);
       },
       ExpectSpread,
       {},
       {}},
      {"SecondFingerLaterCancelsTheFirstPressWithoutAClick",
       [](Driver& d) {
         d.gestures.FingerDown(0, kView + Vector2(-50, 0));
         d.Frames(8);
         d.gestures.FingerDown(1, kView + Vector2(50, 0));
         SpreadFingers(d);
         d.gestures.FingerUp(1, kView + Vector2(70, 0));
         d.gestures.FingerUp(0, kView + Vector2(-60, 0));
       },
       ExpectSpread,
       {"6 down 0", "8 up 0"},
       {}},
      {"ThirdFingerHasNoPartInAPinch",
       [](Driver& d) {
         d.gestures.FingerDown(0, kView + Vector2(-50, 0));
         d.gestures.FingerDown(1, kView + Vector2(50, 0));
         d.gestures.FingerDown(2, kView + Vector2(0, 100));
         d.gestures.FingerMove(2, kView + Vector2(0, 150));
         SpreadFingers(d);
         d.gestures.FingerUp(2, kView + Vector2(0, 150));
         d.Frames(10);
       },
       ExpectSpread,
       {},
       {}},
      {"FingerOnAWidgetGoesToItAtOnceAndMakesNoPinch",
       [](Driver& d) {
         d.gestures.FingerDown(0, kWidget);
         d.gestures.FingerDown(1, kView);
         d.Frames(2);
         d.gestures.FingerMove(1, kView + Vector2(20, 0));
         d.gestures.FingerUp(1, kView + Vector2(20, 0));
         d.Frames(1);
         d.gestures.FingerUp(0, kWidget);
       },
       nullptr,
       {"2 down 1", "2 drag 1", "2 up 1"},
       {"0 down 0", "3 up 0", "3 click 0"}},
      {"ResetForgetsHeldBackFingers",
       [](Driver& d) {
         d.gestures.FingerDown(0, kView);
         d.gestures.Reset();
         d.Frames(10);
         d.gestures.FingerUp(0, kView);
       },
       nullptr,
       {},
       {}},
  };
}

class ViewGesturesTest : public ::testing::TestWithParam<Case> {};

TEST_P(ViewGesturesTest, SortsPressesFromCameraGestures) {
  const Case& c = GetParam();
  View view, twin;
  Driver driver{view};
  c.input(driver);
  if (c.camera) c.camera(*twin.orbit);
  // Where the eases go, not how far they got.
  view.orbit->Settle();
  twin.orbit->Settle();

  EXPECT_EQ(view.surface->seen, c.surface);
  EXPECT_EQ(view.widget->seen, c.widget);
  const Vector3 at = view.camera().position(), expected = twin.camera().position();
  EXPECT_LT(Vector3::Distance(at, expected), 1e-4f)
      << "camera at " << at.x << " " << at.y << " " << at.z << " instead of " << expected.x << " "
      << expected.y << " " << expected.z;
  EXPECT_LT(Vector3::Distance(view.camera().forward(), twin.camera().forward()), 1e-4f);
  EXPECT_LT(Vector3::Distance(view.camera().up(), twin.camera().up()), 1e-4f);
  EXPECT_LT(Vector3::Distance(view.orbit->pivot, twin.orbit->pivot), 1e-4f);
  // Every expected move shows: a case whose camera should move must not pass standing still.
  if (c.camera) {
    EXPECT_GT(Vector3::Distance(at, View().camera().position()), 0.01f);
  }
}

INSTANTIATE_TEST_SUITE_P(, ViewGesturesTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

struct HoverRecorder : Component, IPointerHoverHandler {
  std::vector<std::string>* seen = nullptr;
  void OnPointerHover(PointerEventData& d) override {
    seen->push_back(gameObject().name + " hover " + std::to_string(static_cast<int>(d.position.x)));
  }
  void OnPointerExit(PointerEventData&) override { seen->push_back(gameObject().name + " exit"); }
};

// The mouse hovers while no button is held, during a right-drag too, and again where the left
// button was let go; a held left button drags instead.
TEST(ViewGesturesHover, MouseMovesWithoutAPressHover) {
  View view;
  Driver d{view};
  std::vector<std::string> seen;
  for (const char* name : {EditingScene::kTouchSurface, "Widget"})
    view.scene->Find(name)->AddComponent<HoverRecorder>().seen = &seen;
  d.gestures.MouseMove(kView, false);
  d.gestures.MouseMove(kWidget, false);
  d.gestures.MouseDown(PointerButton::Left, kView);
  d.gestures.MouseMove(kView + Vector2(20, 0), true);
  d.gestures.MouseUp(PointerButton::Left, kView + Vector2(20, 0));
  d.gestures.MouseDown(PointerButton::Right, kView);
  d.gestures.MouseMove(kView + Vector2(40, 0), false);
  d.gestures.MouseUp(PointerButton::Right, kView + Vector2(40, 0));
  const std::string s = EditingScene::kTouchSurface;
  EXPECT_EQ(seen, (std::vector<std::string>{s + " hover 400", s + " exit", "Widget hover 60", "Widget exit",
                                            s + " hover 420", s + " hover 440"}));
  EXPECT_EQ(view.surface->seen, (std::vector<std::string>{"0 down -1", "0 drag -1", "0 up -1"}));
}

}  // namespace
}  // namespace vw
