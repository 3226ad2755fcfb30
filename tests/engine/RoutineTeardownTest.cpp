// Routines destroyed while they wait, as happens when their scene ends under them: what they
// hold is released exactly once (the sanitizer build catches a double release).
#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"

namespace vw {
namespace {

struct Waiter : Component {
  std::weak_ptr<int>* watch = nullptr;
  int form = 0;
  Routine Named() {
    auto held = std::make_shared<int>(1);
    *watch = held;
    WaitUntil released{[held] { return *held == 0; }};
    co_await std::move(released);
  }
  Routine Frames() {
    auto held = std::make_shared<int>(1);
    *watch = held;
    while (*held) co_await NextFrame{};
  }
  void Start() override { StartRoutine(form == 0 ? Named() : Frames()); }
};

TEST(RoutineTeardown, AWaitingRoutineReleasesWhatItHoldsWhenItsSceneEnds) {
  for (int form : {0, 1}) {
    SCOPED_TRACE(form);
    std::weak_ptr<int> watch;
    Engine engine;
    bool first = true;
    engine.RegisterScene(0, "a", [&](Scene& s) {
      if (!first) return;
      first = false;
      Waiter& w = s.CreateGameObject("waiter").AddComponent<Waiter>();
      w.watch = &watch;
      w.form = form;
    });
    engine.LoadScene(0);
    engine.Frame(0.1f);
    engine.Frame(0.1f);
    EXPECT_FALSE(watch.expired());  // still waiting
    engine.LoadScene(0);            // the scene ends under the routine
    EXPECT_TRUE(watch.expired());
  }
}

}  // namespace
}  // namespace vw
