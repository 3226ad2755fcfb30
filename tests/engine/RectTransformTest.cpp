/*
 * Checks where elements land on the screen and in which order they are drawn. Each layout test
 * sets the screen size on the engine's services, and rect() follows later changes to it without a
 * frame being run. Coordinates start at the bottom left with y growing upwards, and a child is
 * laid out inside its parent's rectangle.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/RectTransform.h"

namespace vw {
namespace {

struct Layout {
  const char* name;
  // Size is the anchor span times the parent's size, plus sizeDelta; the pivot sits at the anchor
  // point plus anchoredPosition. For the top right case the anchor is (400, 300), the pivot lands
  // on (390, 290), and taking off 80 x 40 gives a corner of (310, 250).
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Rect want;  // on a 400 x 300 screen
};

TEST(RectTransform, LayoutOnTheScreen) {
  const Layout cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {150, 125, 100, 50}},
      {"top right corner, 10 in", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {80, 40}, {310, 250, 80, 40}},
      {"bottom left, pivot centre", {0, 0}, {0, 0}, {0.5f, 0.5f}, {50, 50}, {20, 20}, {40, 40, 20, 20}},
      {"full screen less 5", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-10, -10}, {5, 5, 390, 290}},
      {"bottom strip 60 high", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 60}, {0, 0, 400, 60}},
  };
  for (const Layout& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    engine.services().screenWidth = 400;
    engine.services().screenHeight = 300;
    engine.RegisterScene(0, "ui", [](Scene&) {});
    Scene& scene = engine.LoadScene(0);
    auto& e = scene.CreateGameObject("e").AddComponent<RectTransform>();
    e.anchorMin = c.anchorMin;
    e.anchorMax = c.anchorMax;
    e.pivot = c.pivot;
    e.anchoredPosition = c.anchoredPosition;
    e.sizeDelta = c.sizeDelta;
    EXPECT_EQ(e.rect(), c.want);
  }
}

TEST(RectTransform, AnchoredLayoutFollowsResizeAndParents) {
  Engine engine;
  engine.services().screenWidth = 400;
  engine.services().screenHeight = 300;
  engine.RegisterScene(0, "ui", [](Scene&) {});
  Scene& scene = engine.LoadScene(0);
  auto& panel = scene.CreateGameObject("panel").AddComponent<RectTransform>();
  panel.Place({1, 1}, {-10, -10}, {100, 200});
  auto& child = scene.CreateGameObject("child", &panel.transform()).AddComponent<RectTransform>();
  // The lower half of the panel spans 290 to 390 and 90 to 190; 4 off each side leaves 92 x 92 at
  // (294, 94).
  child.Stretch({0, 0}, {1, 0.5f}, {4, 4}, {-4, -4});
  EXPECT_EQ(panel.rect(), Rect(290, 90, 100, 200));
  EXPECT_EQ(child.rect(), Rect(294, 94, 92, 92));

  engine.services().screenWidth = 800;
  engine.services().screenHeight = 600;
  EXPECT_EQ(panel.rect(), Rect(690, 390, 100, 200));
  EXPECT_EQ(child.rect(), Rect(694, 394, 92, 92));

  child.SetPosition({700, 400});  // pivot (centre) lands there, size kept
  EXPECT_EQ(child.rect(), Rect(654, 354, 92, 92));
  child.SetSize({50, 20});
  EXPECT_EQ(child.rect().size(), Vector2(50, 20));
  // Resizing works around the pivot, so the position set before must not move.
  EXPECT_EQ(child.position(), Vector2(700, 400));
}

TEST(RectTransform, DrawOrderSortsRootsAndSkipsHidden) {
  Engine engine;
  engine.RegisterScene(0, "ui", [](Scene&) {});
  Scene& scene = engine.LoadScene(0);
  auto make = [&](const char* name, RectTransform* parent, int order = 0) -> RectTransform& {
    auto& e =
        scene.CreateGameObject(name, parent ? &parent->transform() : nullptr).AddComponent<RectTransform>();
    e.sortOrder = order;
    return e;
  };
  // This root is made first but has the higher sortOrder, so it must come after "view". Within a
  // root, parents precede their children, and an inactive object takes its whole subtree out.
  RectTransform& dialogs = make("dialogs", nullptr, 10);
  RectTransform& view = make("view", nullptr);
  make("dialog", &dialogs);
  RectTransform& bar = make("bar", &view);
  make("button", &bar);
  RectTransform& hidden = make("hidden", &view);
  make("under hidden", &hidden);
  hidden.gameObject().SetActive(false);

  std::vector<std::string> names;
  for (RectTransform* e : RectTransform::InDrawOrder(scene)) names.push_back(e->gameObject().name);
  EXPECT_EQ(names, (std::vector<std::string>{"view", "bar", "button", "dialogs", "dialog"}));
}

}  // namespace
}  // namespace vw
