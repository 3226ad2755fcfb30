// Falling, landing, stacking and shoving of box bodies; template copies; raw pointer
// bindings.
#include <gtest/gtest.h>

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/EventTrigger.h"
#include "engine/Image.h"
#include "engine/Prefab.h"
#include "engine/RectTransform.h"
#include "engine/Rigidbody.h"

namespace vw {
namespace {

// Gives each test its own engine with an empty scene, so no body or collider carries over. The
// scene is already loaded when a test adds objects to it.
class Bodies : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.RegisterScene(0, "physics", [](Scene&) {});
    scene = &engine.LoadScene(0);
  }
  // Makes a box centred on the given point. Without a body it is a fixed obstacle such as a floor
  // or wall. The scene owns the object, so the reference is good only while the object lives.
  GameObject& Box(Vector3 at, Vector3 size, bool body) {
    GameObject& o = scene->CreateGameObject(body ? "body" : "static");
    o.transform().SetPosition(at);
    o.AddComponent<BoxCollider>().size = size;
    if (body) o.AddComponent<Rigidbody>();
    return o;
  }
  void Run(float seconds) {
    // Adding 0.5 rounds to the nearest frame count, so float error cannot cost a frame: 3 seconds
    // make 150 frames of 0.02 s.
    for (int i = 0; i < static_cast<int>(seconds * 50 + 0.5f); ++i) engine.Frame(0.02f);
  }

  Engine engine;
  Scene* scene = nullptr;
};

TEST_F(Bodies, FallingBoxesLandAndStack) {
  Box({0, -0.5f, 0}, {20, 1, 20}, false);  // floor with its top at y = 0
  GameObject& a = Box({0, 3, 0}, {1, 1, 1}, true);
  // Shifted by 0.3, this box still overlaps the first by 0.7 in x, enough to land on it and rest
  // at 1 + 0.5 = 1.5.
  GameObject& b = Box({0.3f, 6, 0}, {1, 1, 1}, true);
  Run(0.1f);
  EXPECT_LT(a.transform().position().y, 3);  // it falls
  EXPECT_FALSE(a.GetComponent<Rigidbody>()->grounded());
  Run(3);
  EXPECT_NEAR(a.transform().position().y, 0.5f, 1e-3f);
  EXPECT_NEAR(b.transform().position().y, 1.5f, 1e-3f);  // on top of a
  EXPECT_TRUE(a.GetComponent<Rigidbody>()->grounded());
  EXPECT_TRUE(b.GetComponent<Rigidbody>()->grounded());
  EXPECT_NEAR(a.GetComponent<Rigidbody>()->velocity.y, 0, 1e-3f);
}

TEST_F(Bodies, AKinematicPusherShovesARestingBox) {
  Box({0, -0.5f, 0}, {20, 1, 20}, false);
  GameObject& box = Box({0, 0.5f, 0}, {1, 1, 1}, true);
  GameObject& pusher = Box({-2, 0.5f, 0}, {1, 1, 1}, true);
  // A kinematic body neither falls nor gets pushed here; it goes where SetPosition puts it.
  pusher.GetComponent<Rigidbody>()->isKinematic = true;
  Run(0.2f);
  // The faces start 1 unit apart, so the last 1.5 units are spent in contact. The pusher ends with
  // its front at x = 1, which puts the box's centre at 1.5 or beyond.
  for (int i = 0; i < 50; ++i) {  // the pusher slides 2.5 units in +x
    pusher.transform().SetPosition(pusher.transform().position() + Vector3{0.05f, 0, 0});
    engine.Frame(0.02f);
  }
  EXPECT_NEAR(pusher.transform().position().x, 0.5f, 1e-4f);
  // The box was pushed out in front of the pusher and stays on the floor.
  EXPECT_GE(box.transform().position().x, 1.5f - 1e-3f);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 1e-3f);
}

TEST_F(Bodies, FrictionStopsASlidingBoxAndWallsStopItFlush) {
  Box({0, -0.5f, 0}, {40, 1, 40}, false);
  GameObject& slider = Box({0, 0.5f, 0}, {1, 1, 1}, true);
  slider.GetComponent<Rigidbody>()->velocity = {3, 0, 0};
  Run(3);
  auto& rb = *slider.GetComponent<Rigidbody>();
  EXPECT_EQ(rb.velocity.x, 0);
  float x = slider.transform().position().x;
  EXPECT_GT(x, 0.3f);
  EXPECT_LT(x, 1.2f);  // about v^2 / (2 * 0.6 * 9.81) = 0.76

  Box({5, 0.5f, 0}, {1, 3, 3}, false);  // a wall with its face at x = 4.5
  // A body that has come to rest must take up a newly set velocity. With friction at 0 only the
  // wall can stop it: the face at 4.5 less half the box gives 4.0, and 0.4 units per frame covers
  // the way well within the second.
  rb.velocity = {20, 0, 0};
  rb.friction = 0;
  Run(1);
  EXPECT_NEAR(slider.transform().position().x, 4.0f, 1e-3f);
  EXPECT_EQ(rb.velocity.x, 0);
}

TEST_F(Bodies, ABodyWithoutACollider_MovesThroughEverything) {
  Box({0, -0.5f, 0}, {20, 1, 20}, false);
  GameObject& ghost = scene->CreateGameObject("ghost");
  ghost.transform().SetPosition({0, 1, 0});
  ghost.AddComponent<Rigidbody>().maxSpeed = 5;
  Run(2);
  // Free fall reaches the cap of 5 after about half a second, so two seconds bring it from y = 1
  // to about -7.7, far below the floor's underside at -1.
  EXPECT_LT(ghost.transform().position().y, -4);
  EXPECT_NEAR(ghost.GetComponent<Rigidbody>()->velocity.y, -5, 1e-4f);  // capped
}

TEST_F(Bodies, PrefabCopiesWakeFullyBuiltAtTheirPose) {
  // Records what Awake can see, to show that the build function has finished and the pose is set
  // by then. The -1 differs from both the default 0 and the expected 7, so a missing Awake would
  // show.
  struct Probe : Component {
    Vector3 seenAtAwake;
    int value = 0;
    int valueAtAwake = -1;
    void Awake() override {
      seenAtAwake = transform().position();
      valueAtAwake = value;
    }
  };
  Prefab cube{"cube", [](GameObject& o) {
                o.AddComponent<Probe>().value = 7;
                o.AddComponent<BoxCollider>();
              }};
  GameObject& parent = scene->CreateGameObject("parent");
  parent.transform().SetPosition({10, 0, 0});
  // The pose is given in world space although a parent is passed; with the parent at x = 10 the
  // local x becomes 1 - 10 = -9.
  GameObject& copy = cube.Instantiate(*scene, {1, 2, 3}, Quaternion::Identity(), &parent.transform());
  EXPECT_EQ(copy.name, "cube");
  EXPECT_TRUE(copy.activeSelf());
  EXPECT_EQ(copy.transform().parent(), &parent.transform());
  Probe* p = copy.GetComponent<Probe>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->valueAtAwake, 7);
  EXPECT_EQ(p->seenAtAwake, (Vector3{1, 2, 3}));
  EXPECT_EQ(copy.transform().localPosition, (Vector3{-9, 2, 3}));
  EXPECT_EQ(scene->physics().colliders().size(), 1u);

  EXPECT_FALSE(Prefab{});
  // A prefab without a build function tests false, yet can still be instantiated and gives an
  // object with no components.
  GameObject& bare = Prefab{}.Instantiate(*scene, {0, 5, 0});
  EXPECT_TRUE(bare.components().empty());
  EXPECT_EQ(bare.name, "Prefab");
}

TEST_F(Bodies, EventTriggerFiresOnPressAndReleaseWhileEnabled) {
  GameObject& o = scene->CreateGameObject("element");
  // The element covers 0 to 50 on both axes, so a press at (10, 10) hits it and (300, 300) lies
  // outside.
  o.AddComponent<RectTransform>().Place({0, 0}, {0, 0}, {50, 50});
  o.AddComponent<Image>();
  EventTrigger& t = o.AddComponent<EventTrigger>();
  int downs = 0, ups = 0;
  t.pointerDown.AddListener([&] { ++downs; });
  t.pointerUp.AddListener([&] { ++ups; });
  EventSystem& events = EventSystem::Get(*scene);
  events.PointerDown(0, {10, 10});
  events.PointerMove(0, {300, 300});
  events.PointerUp(0, {300, 300});  // released elsewhere: still the press's up
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
  // A disabled trigger must ignore the whole second press, leaving both counts at 1.
  t.SetEnabled(false);
  events.PointerDown(0, {10, 10});
  events.PointerUp(0, {10, 10});
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
}

}  // namespace
}  // namespace vw
