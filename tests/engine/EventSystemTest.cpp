/*
 * Drives the scene's event system with hand-made pointer input and checks which objects hear which
 * events, in what order and with what data. The fixture loads an empty scene on a 400 by 300
 * screen, and the tests fill it with elements at known rectangles. Probe components attached to
 * those elements write to one shared log, so a single comparison covers both the receivers and the
 * order across objects. Pointer calls take effect in sequence: a press fixes who gets the later
 * drag and up, and moves without a press turn into hover.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/Toggle.h"

namespace vw {
namespace {

// Records every pointer event it receives as "<object>:<event>".
struct Probe : Component, IPointerDownHandler, IDragHandler, IPointerUpHandler, IPointerClickHandler {
  // Must be set before an event arrives, since Note writes through it unchecked; Listen does this.
  // The data pointer below may stay null, and then only names are logged.
  std::vector<std::string>* log = nullptr;
  std::vector<PointerEventData>* data = nullptr;
  void Note(const char* what, PointerEventData& d) {
    log->push_back(gameObject().name + ":" + what);
    // Stores a copy, so each entry keeps the position, delta and flags as they were at that event.
    // Indexes into it match the log when a single probe fills both.
    if (data) data->push_back(d);
  }
  void OnPointerDown(PointerEventData& d) override { Note("down", d); }
  void OnDrag(PointerEventData& d) override { Note("drag", d); }
  void OnPointerUp(PointerEventData& d) override { Note("up", d); }
  void OnPointerClick(PointerEventData& d) override { Note("click", d); }
};

struct HoverProbe : Component, IPointerHoverHandler {
  std::vector<std::string>* log = nullptr;
  void OnPointerHover(PointerEventData& d) override {
    // The cast drops the fraction of x, and y is not logged, so tests tell hover moves apart by
    // whole x values.
    log->push_back(gameObject().name + ":hover " + std::to_string(static_cast<int>(d.position.x)));
  }
  void OnPointerExit(PointerEventData&) override { log->push_back(gameObject().name + ":exit"); }
};

class EventSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.services().screenWidth = 400;
    engine.services().screenHeight = 300;
    engine.RegisterScene(0, "ui", [](Scene&) {});
    scene = &engine.LoadScene(0);
    events = &EventSystem::Get(*scene);
  }
  // An element at a rectangle; `image` makes it a pointer target.
  GameObject& Element(const char* name, Rect r, bool image = true, GameObject* parent = nullptr) {
    GameObject& o = scene->CreateGameObject(name, parent ? &parent->transform() : nullptr);
    auto& rt = o.AddComponent<RectTransform>();
    rt.Place({0, 0}, {r.x, r.y}, {r.width, r.height});
    // Callers give child rectangles in screen coordinates too. Taking off the parent's origin
    // turns them into offsets: a child at x 110 in a parent at x 100 is placed at 10.
    if (parent)
      rt.Place({0, 0},
               {r.x - parent->GetComponent<RectTransform>()->rect().x,
                r.y - parent->GetComponent<RectTransform>()->rect().y},
               {r.width, r.height});
    if (image) o.AddComponent<Image>();
    return o;
  }
  // Returns the probe so that a test can also point its data at a local vector.
  Probe& Listen(GameObject& o) {
    auto& p = o.AddComponent<Probe>();
    p.log = &log;
    return p;
  }

  Engine engine;
  Scene* scene = nullptr;
  EventSystem* events = nullptr;
  std::vector<std::string> log;
};

// The panel is created after the surface and covers it at (150, 150), so it wins there until it is
// made inactive; the same spot then reaches the surface. The first release is 2 right and 1 up
// from its press and still counts as a click.
TEST_F(EventSystemTest, TapGoesToTheTopmostShownTarget) {
  GameObject& surface = Element("surface", {0, 0, 400, 300});
  GameObject& panel = Element("panel", {100, 100, 100, 100});
  GameObject& label = Element("label", {100, 100, 100, 100}, false);
  label.AddComponent<Text>();  // labels are no targets: the panel below takes the press
  Listen(surface);
  Listen(panel);
  Listen(label);

  events->PointerDown(0, {150, 150});
  events->PointerUp(0, {152, 151});
  events->PointerDown(0, {50, 50});
  events->PointerUp(0, {50, 50});
  panel.SetActive(false);
  events->PointerDown(0, {150, 150});
  events->PointerUp(0, {150, 150});
  EXPECT_EQ(log,
            (std::vector<std::string>{"panel:down", "panel:up", "panel:click", "surface:down", "surface:up",
                                      "surface:click", "surface:down", "surface:up", "surface:click"}));
  EXPECT_EQ(events->Raycast({399, 299}), &surface);
  EXPECT_EQ(events->Raycast({400, 300}), nullptr);  // right and top edges are outside
}

TEST_F(EventSystemTest, EventsBubbleToTheNearestParentWithAHandler) {
  GameObject& button = Element("button", {0, 0, 200, 100});
  GameObject& icon = Element("icon", {10, 10, 50, 50}, true, &button);
  Listen(button);
  events->PointerDown(0, {20, 20});
  events->PointerUp(0, {20, 20});
  // The hit itself is the icon; only the delivery climbs to the button, which holds the handler.
  EXPECT_EQ(events->Raycast({20, 20}), &icon);
  EXPECT_EQ(log, (std::vector<std::string>{"button:down", "button:up", "button:click"}));
}

TEST_F(EventSystemTest, DragAndUpStayWithThePressedElement) {
  GameObject& a = Element("a", {0, 0, 100, 100});
  GameObject& b = Element("b", {100, 0, 100, 100});
  std::vector<PointerEventData> data;
  Listen(a).data = &data;
  Listen(b);
  events->PointerDown(3, {50, 50});
  events->PointerMove(3, {52, 50});  // under the threshold: no drag yet
  events->PointerMove(3, {60, 50});
  events->PointerMove(3, {150, 50});  // over b, still a's drag
  events->PointerUp(3, {150, 50});    // released over b: up to a, no click
  EXPECT_EQ(log, (std::vector<std::string>{"a:down", "a:drag", "a:drag", "a:up"}));
  ASSERT_EQ(data.size(), 4u);
  EXPECT_EQ(data[1].position, Vector2(60, 50));
  // Measured from the previous move, not from the press: 60 - 52 = 8, although the move to 52 sent
  // no event.
  EXPECT_EQ(data[1].delta, Vector2(8, 0));
  EXPECT_EQ(data[2].pressPosition, Vector2(50, 50));
  // The hit follows what lies under the pointer, while the receiver stays the pressed element.
  EXPECT_EQ(data[2].hit, &b);
  EXPECT_EQ(data[3].pointerId, 3);
  EXPECT_TRUE(data[3].dragging);
  EXPECT_FALSE(events->IsPointerDown(3));
}

TEST_F(EventSystemTest, PointersAreTrackedSeparately) {
  GameObject& a = Element("a", {0, 0, 100, 100});
  GameObject& b = Element("b", {100, 0, 100, 100});
  Listen(a);
  Listen(b);
  events->PointerDown(0, {50, 50});
  events->PointerDown(1, {150, 50});
  events->PointerMove(1, {150, 80});
  events->PointerUp(0, {50, 50});
  events->PointerUp(1, {150, 80});
  // Pointer 1 is released over b, where it was pressed, but its 30 unit move made it a drag, so b
  // gets no click. That drag does not cost pointer 0 its click on a.
  EXPECT_EQ(log, (std::vector<std::string>{"a:down", "b:down", "b:drag", "a:up", "a:click", "b:up"}));
}

TEST_F(EventSystemTest, ACancelledPointerGetsItsUpButNoClick) {
  GameObject& a = Element("a", {0, 0, 100, 100});
  std::vector<PointerEventData> data;
  Listen(a).data = &data;
  events->PointerDown(0, {50, 50});
  events->PointerMove(0, {51, 50});
  events->CancelPointer(0);
  events->CancelPointer(0);  // no longer held: nothing
  events->PointerUp(0, {51, 50});
  EXPECT_EQ(log, (std::vector<std::string>{"a:down", "a:up"}));
  // CancelPointer takes no position, so the up carries the one from the last move, even though
  // that move was too short to start a drag.
  EXPECT_EQ(data.back().position, Vector2(51, 50));
  EXPECT_FALSE(events->IsPointerDown(0));
}

// A pointer that moves without being held hovers: the element under it hears each move, and
// one exit when the pointer moves off it, onto an element without a handler or out of the
// window. Held pointers drag instead.
TEST_F(EventSystemTest, MovesWithoutAPressHoverAndExit) {
  GameObject& a = Element("a", {0, 0, 100, 100});
  GameObject& b = Element("b", {100, 0, 100, 100});
  Element("plain", {200, 0, 100, 100});
  Element("inner", {10, 10, 20, 20}, true, &a);  // bubbles to a
  for (GameObject* o : {&a, &b}) o->AddComponent<HoverProbe>().log = &log;
  Listen(a);
  events->PointerMove(-1, {50, 50});
  // Now over the inner element, whose events climb to a: the hovered handler is unchanged, so no
  // exit is logged.
  events->PointerMove(-1, {20, 20});
  events->PointerMove(-1, {150, 50});
  events->PointerMove(-1, {250, 50});  // over an element without a handler
  events->PointerMove(-1, {60, 50});
  // Pressing does not end the hover with an exit, and the release alone does not resume it; the
  // next hover entry comes with the move to 91.
  events->PointerDown(-1, {60, 50});
  events->PointerMove(-1, {90, 50});  // held: a drag, no hover
  events->PointerUp(-1, {90, 50});
  events->PointerMove(-1, {91, 50});
  events->PointerExit(-1);
  events->PointerExit(-1);  // gone already: nothing
  EXPECT_EQ(log,
            (std::vector<std::string>{"a:hover 50", "a:hover 20", "a:exit", "b:hover 150", "b:exit",
                                      "a:hover 60", "a:down", "a:drag", "a:up", "a:hover 91", "a:exit"}));
}

TEST_F(EventSystemTest, CancelledAndReleasedPressesAreMarked) {
  GameObject& a = Element("a", {0, 0, 100, 100});
  std::vector<PointerEventData> data;
  Listen(a).data = &data;
  events->PointerDown(0, {50, 50});
  events->PointerUp(0, {50, 50});
  events->PointerDown(0, {50, 50});
  events->CancelPointer(0);
  events->PointerDown(1, {50, 50});
  events->ReleaseAll();
  EXPECT_EQ(log, (std::vector<std::string>{"a:down", "a:up", "a:click", "a:down", "a:up", "a:down", "a:up"}));
  // Seven events: down, up, click, then two pairs of down and up. The ups are at 1 (released), 4
  // (cancelled) and 6 (ended by ReleaseAll, which marks it as cancelled too).
  ASSERT_EQ(data.size(), 7u);
  EXPECT_FALSE(data[1].cancelled);
  EXPECT_TRUE(data[4].cancelled);
  EXPECT_TRUE(data[6].cancelled);
}

TEST_F(EventSystemTest, PressOnNothingAndDestroyedPressesReachNobody) {
  GameObject& a = Element("a", {0, 0, 100, 100});
  Listen(a);
  events->PointerDown(0, {300, 300});
  events->PointerUp(0, {50, 50});  // released over a, pressed elsewhere: nothing
  events->PointerDown(0, {50, 50});
  // Destroyed while pointer 0 still holds it: the move is long enough for a drag, yet neither it
  // nor the up may reach the probe.
  scene->Destroy(a);
  events->PointerMove(0, {90, 90});
  events->PointerUp(0, {90, 90});
  EXPECT_EQ(log, (std::vector<std::string>{"a:down"}));
}

TEST_F(EventSystemTest, ButtonsAndTogglesReactToClicksWhileInteractable) {
  GameObject& bo = Element("button", {0, 0, 100, 100});
  auto& button = bo.AddComponent<Button>();
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  GameObject& to = Element("toggle", {100, 0, 100, 100});
  auto& toggle = to.AddComponent<Toggle>();
  GameObject& check = Element("check", {110, 10, 20, 20}, true, &to);
  toggle.checkmark = check.GetComponent<Image>();
  // Sets a known start state, so that the first tap must report true and the second false.
  toggle.SetIsOnWithoutNotify(false);
  std::vector<bool> changes;
  toggle.onValueChanged.AddListener([&](bool on) { changes.push_back(on); });

  events->PointerDown(0, {10, 10});
  EXPECT_TRUE(button.pressed());
  events->PointerUp(0, {10, 10});
  EXPECT_FALSE(button.pressed());
  button.interactable = false;
  events->PointerDown(0, {10, 10});
  events->PointerUp(0, {10, 10});
  // Still one from the first tap: the tap made while interactable was false adds nothing.
  EXPECT_EQ(clicks, 1);

  for (int i = 0; i < 2; ++i) {
    // This point is inside the toggle but outside the checkmark, which spans 110 to 130 across, so
    // the toggle's own image is hit whether or not the mark shows.
    events->PointerDown(0, {150, 50});
    events->PointerUp(0, {150, 50});
  }
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
  EXPECT_FALSE(toggle.checkmark->enabled());
}

}  // namespace
}  // namespace vw
