// The start-up scene's hand-over and idle animation, on a fixed frame step of 1/64 s so that
// every time below is exact.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "shell/AnimHandler.h"
#include "shell/LoadStudio.h"

namespace vw {
namespace {

// A negative power of two, so repeated sums carry no rounding error and whole seconds fall exactly
// on a frame: 64 steps make 1 s. A step such as 1/60 would break the exact comparisons of times in
// the Idle tests.
constexpr float kStep = 1.0f / 64;

TEST(LoadStudio, BeginsLoadingTheEditingSceneThreeSecondsAfterStart) {
  struct Case {
    const char* name;
    float timeScale;
    double wantSeconds;  // real seconds from start to the switch
  };
  // The wait runs on scaled time while the test measures real time, so 3 s at half speed take 3 /
  // 0.5 = 6 real seconds.
  const Case cases[] = {{"normal time", 1, 3}, {"half speed", 0.5f, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    engine.time().timeScale = c.timeScale;
    LoadStudio* loader = nullptr;
    engine.RegisterScene(
        0, "start-up", [&](Scene& s) { loader = &s.CreateGameObject("loader").AddComponent<LoadStudio>(); });
    bool built = false;
    engine.RegisterScene(1, "editing", [&](Scene&) { built = true; });
    engine.LoadScene(0);
    engine.Frame(kStep);  // LoadStudio starts in this frame
    double start = engine.time().unscaledTime;
    // loader is read only while scene 0 is active. The 20 s bound makes a switch that never comes
    // fail at the assertion on built instead of looping for ever.
    while (engine.activeScene()->buildIndex() == 0 && engine.time().unscaledTime < 20) {
      EXPECT_EQ(loader->operation(), nullptr);
      engine.Frame(kStep);
    }
    ASSERT_TRUE(built);
    double waited = engine.time().unscaledTime - start;
    EXPECT_GE(waited, c.wantSeconds);
    // Together the two bounds demand the first frame at or after the wanted time, not one later.
    EXPECT_LT(waited, c.wantSeconds + kStep);
  }
}

struct Drop : Component {
  std::vector<double>* created = nullptr;
  std::vector<double>* lifetimes = nullptr;
  double bornAt = 0;
  // Reads created, which the prefab's builder sets only after AddComponent has returned, so Awake
  // has to run after the builder.
  void Awake() override {
    bornAt = time().time;
    created->push_back(bornAt);
  }
  void OnDestroy() override { lifetimes->push_back(time().time - bornAt); }
};

class Idle : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.RegisterScene(0, "start-up", [this](Scene& s) {
      GameObject& point = s.CreateGameObject("fallPoint");
      point.transform().SetPosition({1, 10, 2});
      pusher = &s.CreateGameObject("pusher").AddComponent<Animator>();
      handler = &s.CreateGameObject("handler").AddComponent<AnimHandler>();
      handler->fallPoint = &point.transform();
      handler->pusher = pusher;
      handler->faller = Prefab{"cube", [this](GameObject& o) {
                                 Drop& d = o.AddComponent<Drop>();
                                 d.created = &created;
                                 d.lifetimes = &lifetimes;
                               }};
    });
    scene = &engine.LoadScene(0);
  }
  // Times count from the first copy, so the first entry is 0 whatever frame the handler started
  // in.
  std::vector<double> SinceStart() const {
    std::vector<double> out;
    for (double t : created) out.push_back(t - created.front());
    return out;
  }
  void RunUntil(double secondsAfterStart) {
    while (created.empty() || engine.time().time < created.front() + secondsAfterStart) engine.Frame(kStep);
  }

  std::vector<double> created, lifetimes;
  Engine engine;  // after the records, which the copies write into while the scene ends
  Scene* scene = nullptr;
  Animator* pusher = nullptr;
  AnimHandler* handler = nullptr;
};

TEST_F(Idle, CopiesDropAtZeroTwoThreeFourSecondsAtTheFallPoint) {
  // 1.9 s is no multiple of the step: the run stops at 122 steps, 1.90625 s, still short of the
  // second copy.
  RunUntil(1.9);
  EXPECT_EQ(SinceStart(), std::vector<double>{0});
  EXPECT_EQ(pusher->state, "");  // nothing pushed yet
  RunUntil(6);
  EXPECT_EQ(SinceStart(), (std::vector<double>{0, 2, 3, 4, 5, 6}));
  EXPECT_EQ(pusher->state, AnimHandler::kPushState);
  EXPECT_EQ(pusher->stateTime, 0);  // played again in this very frame
  auto cubes = scene->FindGameObjectsWithTag("Untagged");
  int found = 0;
  for (GameObject* o : cubes) {
    if (o->name != "cube") continue;
    ++found;
    EXPECT_EQ(o->transform().position(), (Vector3{1, 10, 2}));
    EXPECT_EQ(o->transform().rotation(), Quaternion::Identity());
  }
  EXPECT_EQ(found, 6);
}

TEST_F(Idle, EachCopyLivesThirtySecondsSoAboutThirtyExistAtOnce) {
  RunUntil(29.9);
  EXPECT_TRUE(lifetimes.empty());
  RunUntil(40);
  // One copy at 0 s and nine at 2 to 10 s. The copy of 10 s ends in the very frame at 40 s where
  // the run stops.
  ASSERT_EQ(lifetimes.size(), 10u);  // those of 0, 2, 3, ..., 10 s
  for (double life : lifetimes) EXPECT_EQ(life, AnimHandler::kLifetime);
  int alive = 0;
  for (const auto& o : scene->objects()) alive += o->name == "cube";
  EXPECT_EQ(alive, 30);  // those of 11 < t <= 40 s
  // The 10 copies gone and the 30 alive together: one at 0 s plus 39 at 2 to 40 s.
  EXPECT_EQ(handler->dropped(), 40);
}

}  // namespace
}  // namespace vw
