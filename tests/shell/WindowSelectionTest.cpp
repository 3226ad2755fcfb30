/*
 * Checks that a bar of buttons shows the windows whose buttons carry the chosen id and hides the
 * others. The fixture builds the bar and fills its two parallel lists, a frame lets it start on
 * window 0, and SetWindow() then changes the choice. The results are read back as one flag per
 * pair.
 */
#include "ShellFixture.h"
#include "shell/ButtonState.h"
#include "shell/WindowSelection.h"

namespace vw {
namespace {

class WindowSelectionTest : public test::ShellFixture {
 protected:
  // Buttons with the ids given, each paired with a window (all shown at first).
  void Make(std::vector<int> ids) {
    GameObject& barObject = Object("bar");
    bar = &barObject.AddComponent<WindowSelection>();
    for (int id : ids) {
      ButtonState& b = Object("button").AddComponent<ButtonState>();
      b.id = id;
      bar->buttons.push_back(&b);
      // Pushed in step with the button, since a button and its window belong together by index.
      bar->windows.push_back(&Object("window"));
    }
  }
  std::vector<bool> Shown() const {
    std::vector<bool> out;
    for (GameObject* w : bar->windows) out.push_back(w->activeSelf());
    return out;
  }
  std::vector<bool> Lit() const {
    std::vector<bool> out;
    for (ButtonState* b : bar->buttons) out.push_back(b->isActive);
    return out;
  }
  WindowSelection* bar = nullptr;
};

TEST_F(WindowSelectionTest, StartsOnWindowZero) {
  Make({0, 1, 2});
  Frame();
  EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(Lit(), (std::vector<bool>{true, false, false}));
}

TEST_F(WindowSelectionTest, SetWindowShowsEveryPairWithTheIdAndHidesTheRest) {
  struct Case {
    const char* name;
    std::vector<int> ids;
    int chosen;
    std::vector<bool> shown;
  };
  // Ids are matched, not positions: with ids 0, 1, 1, choosing 1 shows both later windows, and an
  // unknown id hides them all.
  const Case cases[] = {
      {"second", {0, 1, 2}, 1, {false, true, false}},
      {"shared id", {0, 1, 1}, 1, {false, true, true}},
      {"no such id", {0, 1, 2}, 7, {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make(c.ids);
    Frame();
    bar->SetWindow(c.chosen);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(Lit(), c.shown);
  }
}

}  // namespace
}  // namespace vw
