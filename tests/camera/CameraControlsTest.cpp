#include <gtest/gtest.h>

#include <vector>

#include "camera/Move.h"
#include "camera/OrbitCamera.h"
#include "camera/Rotate.h"
#include "camera/RotateButton.h"
#include "camera/TapTarget.h"
#include "camera/UpDown.h"
#include "camera/ZoomIn.h"
#include "camera/look.h"
#include "camera/pan.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Settings.h"

namespace vw {
namespace {

// Acts only while on, as the unit editor's tools do.
struct RecordingTool : Component, TapTarget {
  bool on = false;
  std::vector<Vector3> requests;
  void activation(bool active) { on = active; }
  void Request(Vector3 inp) override {
    if (on) requests.push_back(inp);
  }
};

constexpr float kFrame = 0.02f;

// A scene with a main camera at (0, 0, -10) looking at the origin, a "Toolkit" with two
// tools, the view surface with look, pan and UpDown, and the direct pads.
class CameraControls : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.services().screenWidth = 1000;
    engine.services().screenHeight = 500;
    engine.RegisterScene(1, "camera", [this](Scene& s) {
      auto& cam = s.CreateGameObject("Main Camera");
      cam.tag = "MainCamera";
      cam.AddComponent<Camera>();
      cam.transform().localPosition = {0, 0, -10};
      auto& kit = s.CreateGameObject("Toolkit");
      kit.tag = "Toolkit";
      toolA = &kit.AddComponent<RecordingTool>();
      toolB = &kit.AddComponent<RecordingTool>();
      auto& surface = s.CreateGameObject("View");
      upDown = &surface.AddComponent<UpDown>();
      panner = &surface.AddComponent<pan>();
      looker = &surface.AddComponent<look>();
      upDown->pan = panner;
      upDown->look = looker;
      upDown->settings = panner->settings = looker->settings = &settings;
      auto& pads = s.CreateGameObject("Pads");
      rotatePad = &pads.AddComponent<Rotate>();
      movePad = &pads.AddComponent<Move>();
      zoom = &pads.AddComponent<ZoomIn>();
      orbit = &pads.AddComponent<OrbitCamera>();
      auto& button = s.CreateGameObject("RotateButton");
      animator = &button.AddComponent<Animator>();
      rotateButton = &button.AddComponent<RotateButton>();
    });
    scene = &engine.LoadScene(1);
    camera = &scene->mainCamera()->transform();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }
  static PointerEventData At(float x, float y, int id = -1) {
    PointerEventData d;
    d.position = {x, y};
    d.pointerId = id;
    return d;
  }
  void SetCamera(Vector3 position, Vector3 euler) {
    camera->SetPosition(position);
    camera->SetEulerAngles(euler);
  }

  Settings settings;
  Engine engine;
  Scene* scene = nullptr;
  Transform* camera = nullptr;
  RecordingTool *toolA = nullptr, *toolB = nullptr;
  UpDown* upDown = nullptr;
  pan* panner = nullptr;
  look* looker = nullptr;
  Rotate* rotatePad = nullptr;
  Move* movePad = nullptr;
  ZoomIn* zoom = nullptr;
  OrbitCamera* orbit = nullptr;
  Animator* animator = nullptr;
  RotateButton* rotateButton = nullptr;
};

TEST_F(CameraControls, QuickTapGivesOneRequestAfterDelayAndDragGivesNone) {
  Frames(1);  // controls start
  toolA->activation(true);
  toolB->activation(true);
  auto down = At(100, 200);
  looker->OnPointerDown(down);
  Frames(7);  // 0.14 s: not yet
  EXPECT_TRUE(toolA->requests.empty());
  Frames(1);  // 0.16 s
  ASSERT_EQ(toolA->requests.size(), 1u);
  EXPECT_EQ(toolA->requests[0], Vector3(100, 200, 0));
  EXPECT_EQ(toolB->requests.size(), 1u);  // both tools that are on act
  Frames(20);
  EXPECT_EQ(toolA->requests.size(), 1u);

  auto d2 = At(300, 300);
  looker->OnPointerDown(d2);
  auto drag = At(305, 300);
  looker->OnDrag(drag);
  Frames(20);
  EXPECT_EQ(toolA->requests.size(), 1u);

  // With every tool off nothing changes.
  toolA->activation(false);
  toolB->activation(false);
  auto d3 = At(10, 10);
  panner->OnPointerDown(d3);
  Frames(20);
  EXPECT_EQ(toolA->requests.size(), 1u);
  EXPECT_EQ(toolB->requests.size(), 1u);
}

TEST_F(CameraControls, LookEasesTowardTheDraggedTurn) {
  Frames(1);
  auto down = At(500, 250);
  looker->OnPointerDown(down);
  auto drag = At(510, 250);  // right by 10 px: yaw +10 * 2 * 1.85 * 0.5 = 18.5 degrees
  looker->OnDrag(drag);
  EXPECT_NEAR(looker->rot.EulerAngles().y, 18.5f, 1e-3);
  Frames(1);
  float first = camera->eulerAngles().y;
  EXPECT_GT(first, 0.0f);
  EXPECT_LT(first, 18.5f / 4);  // a fifth of the way, give or take the blend's curvature
  Frames(200);
  EXPECT_NEAR(camera->eulerAngles().y, 18.5f, 1e-2);

  // The factor is read at every drag: twice the look speed turns twice as far.
  settings.look = 3.7f;
  auto further = At(520, 250);
  looker->OnDrag(further);
  EXPECT_NEAR(looker->rot.EulerAngles().y, 18.5f + 37, 1e-3);
}

TEST_F(CameraControls, PanDeflectionIsCappedAndScaledByDistance) {
  Frames(1);
  EXPECT_FLOAT_EQ(panner->maxDrag, 200);  // 0.4 of 500 px
  struct Case {
    const char* name;
    Vector3 start;
    float dragX;
    float expectedStep;  // along +x in one frame: speed 2 * pan 2.2 * 0.5 * D / 20
    float factor = Settings::kDefaultPan;
  } cases[] = {
      {"at maxDrag, distance 10", {0, 0, -10}, 200, 1.1f},
      {"beyond maxDrag moves the same", {0, 0, -10}, 600, 1.1f},
      {"twice as far away moves twice as far", {0, 0, -20}, 200, 2.2f},
      {"half deflection", {0, 0, -10}, 100, 0.55f},
      {"at the origin nothing moves", {0, 0, 0}, 200, 0.0f},
      {"twice the pan setting moves twice as far", {0, 0, -10}, 200, 2.2f, 4.4f},
  };
  for (const auto& c : cases) {
    settings.pan = c.factor;
    SetCamera(c.start, {0, 0, 0});
    auto down = At(500, 250);
    panner->OnPointerDown(down);
    auto drag = At(500 + c.dragX, 250);
    panner->OnDrag(drag);
    Frames(1);
    EXPECT_NEAR(camera->position().x - c.start.x, c.expectedStep, 1e-4) << c.name;
    auto up = At(500 + c.dragX, 250);
    panner->OnPointerUp(up);
    Vector3 held = camera->position();
    Frames(1);
    EXPECT_EQ(camera->position(), held) << c.name;
  }
}

TEST_F(CameraControls, UpDownNeedsADoubleTapWithinTheDelay) {
  Frames(30);  // well past the start
  SetCamera({0, 0, -10}, {0, 0, 0});
  auto p1 = At(500, 300);
  upDown->OnPointerDown(p1);
  EXPECT_FALSE(upDown->dragging);
  auto u1 = At(500, 300);
  upDown->OnPointerUp(u1);
  Frames(10);  // 0.2 s later
  auto p2 = At(500, 300);
  upDown->OnPointerDown(p2);
  EXPECT_TRUE(upDown->dragging);
  EXPECT_FALSE(panner->enabled());
  EXPECT_FALSE(looker->enabled());
  auto drag = At(500, 200);  // finger 100 px down: camera lowers by 100 * 0.01 * 2.2 * 10 / 40
  upDown->OnDrag(drag);
  EXPECT_NEAR(camera->position().y, -0.55f, 1e-5);
  upDown->OnPointerUp(drag);
  EXPECT_TRUE(panner->enabled());
  EXPECT_TRUE(looker->enabled());
  EXPECT_EQ(upDown->prevB, 0);

  // A third press within the delay of the second starts a new drag from the third press.
  Frames(10);
  auto p3 = At(400, 100);
  upDown->OnPointerDown(p3);
  EXPECT_TRUE(upDown->dragging);
  EXPECT_EQ(upDown->startMouse, Vector2(400, 100));
  upDown->OnPointerUp(p3);

  // Presses 0.5 s apart are two single taps.
  Frames(25);
  auto p4 = At(400, 100);
  upDown->OnPointerDown(p4);
  EXPECT_FALSE(upDown->dragging);
}

TEST_F(CameraControls, RotateClampsPitchIncludingAnUpwardStart) {
  SetCamera({0, 0, -10}, {-30, 0, 0});  // tilted up: pitch reads 330
  Frames(1);
  EXPECT_NEAR(rotatePad->mouseLook.y, -330, 1e-3);
  auto down = At(500, 250);
  rotatePad->OnPointerDown(down);
  auto drag = At(500, 250);
  rotatePad->OnDrag(drag);
  EXPECT_NEAR(camera->eulerAngles().x, 70, 1e-3);  // jumps to 70 degrees downward
  EXPECT_NEAR(camera->eulerAngles().z, 0, 1e-3);
  for (int i = 1; i <= 50; ++i) {
    auto more = At(500, 250 + 40.0f * i);  // far upward
    rotatePad->OnDrag(more);
  }
  EXPECT_NEAR(mathf::DeltaAngle(camera->eulerAngles().x, -70), 0, 1e-3);
  // A steady drag settles at 0.075 degrees of turn per pixel per event.
  auto up = At(0, 0);
  rotatePad->OnPointerUp(up);
  auto again = At(0, 0);
  rotatePad->OnPointerDown(again);
  float yaw = rotatePad->mouseLook.x;
  float last = 0;
  for (int i = 1; i <= 40; ++i) {
    auto step = At(10.0f * i, 0);
    rotatePad->OnDrag(step);
    last = rotatePad->mouseLook.x - yaw;
    yaw = rotatePad->mouseLook.x;
  }
  EXPECT_NEAR(last, 0.75f, 1e-3);
}

TEST_F(CameraControls, PadsIgnoreASecondFinger) {
  Frames(1);
  Vector3 start = camera->position();
  auto first = At(100, 100, 0);
  movePad->OnPointerDown(first);
  auto second = At(300, 300, 1);
  movePad->OnPointerDown(second);
  auto secondDrag = At(350, 300, 1);
  movePad->OnDrag(secondDrag);
  EXPECT_EQ(camera->position(), start);
  movePad->OnPointerUp(secondDrag);
  EXPECT_TRUE(movePad->pressed);
  auto firstDrag = At(130, 100, 0);
  movePad->OnDrag(firstDrag);
  EXPECT_LT(camera->position().x, start.x);  // the scene follows the finger: camera goes left
  movePad->OnPointerUp(firstDrag);
  EXPECT_FALSE(movePad->pressed);
}

TEST_F(CameraControls, ZoomStepsOncePerPress) {
  Frames(1);
  auto d = At(0, 0);
  zoom->OnPointerDown(d);
  zoom->OnPointerDown(d);  // held: no repeat
  EXPECT_NEAR(camera->position().z, -8, 1e-5);
  zoom->OnPointerUp(d);
  zoom->zoomStep = -2;
  zoom->OnPointerDown(d);
  EXPECT_NEAR(camera->position().z, -10, 1e-5);
}

TEST_F(CameraControls, RotateButtonTurnsAQuarterPerRelease) {
  Frames(1);
  int fired = 0;
  rotateButton->_event.AddListener([&] { ++fired; });
  rotateButton->Down();
  EXPECT_TRUE(animator->GetBool("Pressing"));
  const float expected[] = {270, 180, 90, 0};
  for (float z : expected) {
    rotateButton->Up();
    EXPECT_NEAR(mathf::DeltaAngle(rotateButton->transform().eulerAngles().z, z), 0, 1e-3);
  }
  EXPECT_FALSE(animator->GetBool("Pressing"));
  EXPECT_EQ(fired, 4);
}

TEST_F(CameraControls, OrbitPanAndZoomKeepWhatIsUnderThePointer) {
  auto& floor = scene->CreateGameObject("Floor");
  auto& box = floor.AddComponent<BoxCollider>();
  box.size = {100, 1, 100};
  box.center = {0, -1, 0};
  SetCamera({0, 10, -10}, {45, 0, 0});
  Frames(1);
  orbit->pivot = {0, 0, 0};

  float dist = Vector3::Distance(camera->position(), orbit->pivot);
  orbit->Orbit({120, 40});
  orbit->Settle();
  EXPECT_NEAR(Vector3::Distance(camera->position(), orbit->pivot), dist, 1e-3);
  Vector3 toPivot = (orbit->pivot - camera->position()).Normalized();
  EXPECT_NEAR(Vector3::Dot(toPivot, camera->forward()), 1, 1e-5);
  EXPECT_EQ(looker->rot, camera->rotation());  // the touch turn does not pull it back

  Camera* cam = scene->mainCamera();
  // A pan moves the camera and the pivot together: the world point that was at the pivot
  // follows the pointer on screen.
  Vector3 grabbed = orbit->pivot;
  Vector3 before = cam->WorldToScreenPoint(grabbed);
  orbit->Pan({25, -10});
  orbit->Settle();
  Vector3 after = cam->WorldToScreenPoint(grabbed);
  EXPECT_NEAR(after.x - before.x, 25, 1e-2);
  EXPECT_NEAR(after.y - before.y, -10, 1e-2);
  Ray through = cam->ScreenPointToRay({300, 200});
  RaycastHit hit;
  ASSERT_TRUE(scene->physics().Raycast(through, hit, 1000));
  orbit->ZoomAt({300, 200}, 2);
  orbit->Settle();
  Vector3 screen = cam->WorldToScreenPoint(hit.point);
  EXPECT_NEAR(screen.x, 300, 0.05);
  EXPECT_NEAR(screen.y, 200, 0.05);
  float closer = Vector3::Distance(camera->position(), hit.point);
  EXPECT_LT(closer, hit.distance);
  for (int i = 0; i < 200; ++i) orbit->ZoomAt({300, 200}, 1);
  orbit->Settle();
  EXPECT_GE(Vector3::Distance(camera->position(), hit.point), orbit->minDistance - 1e-3);
}

// Each move sets a goal at once; the camera reaches it over easeSeconds of frames, landing
// exactly, and a move made on the way starts from the goal, so nothing of either is lost.
TEST_F(CameraControls, MovesEaseToTheirGoalAndAddUpOnTheWay) {
  SetCamera({0, 0, -10}, {0, 0, 0});
  Frames(1);
  orbit->pivot = {0, 0, 0};
  orbit->Orbit({100, 0});  // 30 degrees
  const Vector3 goal = orbit->goalPosition();
  EXPECT_NEAR(Vector3::Distance(goal, {0, 0, 0}), 10, 1e-3);
  EXPECT_EQ(camera->position(), Vector3(0, 0, -10)) << "nothing moves before the frame";
  Frames(2);
  const float early = Vector3::Distance(camera->position(), goal);
  EXPECT_GT(early, 0.05f);
  EXPECT_LT(early, Vector3::Distance(Vector3(0, 0, -10), goal) * 0.7f) << "fast at first";
  orbit->Orbit({100, 0});  // on the way: to 60 degrees in all
  orbit->Dolly(4);
  const int frames = static_cast<int>(orbit->easeSeconds / kFrame) + 1;
  Frames(frames);
  EXPECT_FALSE(orbit->easing());
  EXPECT_NEAR(camera->eulerAngles().y, 60, 1e-2);
  EXPECT_NEAR(Vector3::Distance(camera->position(), orbit->pivot), 6, 1e-3);
  EXPECT_EQ(camera->position(), orbit->goalPosition());

  // Someone else moves the camera: the next move starts from there, an ease under way is
  // dropped.
  orbit->Orbit({-100, 0});
  Frames(1);
  SetCamera({3, 1, -8}, {0, 0, 0});
  looker->rot = camera->rotation();  // as the touch turn would have it
  Frames(1);
  EXPECT_EQ(camera->position(), Vector3(3, 1, -8));
  orbit->Dolly(1);
  Frames(frames);
  EXPECT_LT(Vector3::Distance(camera->position(), {3, 1, -7}), 1e-3f);
}

// With the orbit helper the Turn pad turns around its pivot at the right-drag's degrees per
// pixel, and the Move pad slides the pivot along.
TEST_F(CameraControls, PadsDriveTheOrbitAtTheRightDragsRate) {
  SetCamera({0, 0, -10}, {0, 0, 0});
  Frames(1);
  orbit->pivot = {0, 0, 0};
  rotatePad->orbit = movePad->orbit = zoom->orbit = orbit;
  // A press at (x, y), `steps` drags of `dx` pixels to the right, a release; then the ease.
  auto drag = [&](auto& pad, float x, float y, float dx, int steps) {
    auto down = At(x, y);
    pad.OnPointerDown(down);
    for (int i = 1; i <= steps; ++i) {
      auto moved = At(x + dx * static_cast<float>(i), y);
      pad.OnDrag(moved);
    }
    pad.OnPointerUp(down);
    orbit->Settle();
  };
  drag(*rotatePad, 500, 250, 10, 30);
  EXPECT_NEAR(camera->eulerAngles().y, 300 * orbit->orbitSpeed, 1e-2);
  EXPECT_NEAR(Vector3::Distance(camera->position(), {0, 0, 0}), 10, 1e-3);

  const Vector3 right = camera->right();
  drag(*movePad, 100, 100, 5, 10);
  EXPECT_LT(Vector3::Dot(orbit->pivot, right), -0.1f) << "the pivot goes along, the scene follows the finger";
  EXPECT_NEAR(Vector3::Distance(camera->position(), orbit->pivot), 10, 1e-3);

  auto press = At(100, 100);
  zoom->OnPointerDown(press);
  orbit->Settle();
  EXPECT_NEAR(Vector3::Distance(camera->position(), orbit->pivot), 10 - zoom->zoomStep, 1e-3);
}

}  // namespace
}  // namespace vw
