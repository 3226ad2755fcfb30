// The Select tool and the actions on its selection, through the real interface: selections
// by box and by colour combined by modifier keys and mode buttons, and every action one undo
// step that undo and redo take back and forth exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Rendering.h"
#include "shell/MenuButton.h"
#include "shell/UIButton.h"
#include "tools/EditingWorld.h"
#include "tools/Select.h"
#include "tools/SelectionActions.h"
#include "tools/ToolSelection.h"

namespace vw {
namespace {

using test::BoxCells;
using test::EditingWorld;
using test::Minus;
using test::ModelState;
using test::Sorted;

constexpr int kSelectTool = 8;
const Vector3 kUp{0, 1, 0};
const Color kGrey = Voxel::kDefaultColor, kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1};

// An editing scene with its interface, and the ways a person acts on it.
struct Editor {
  SelectionActions& actions() { return *w.ui.selection; }
  Select& tool() { return *w.ui.select; }
  void Frame() { w.engine.Frame(1.0f / 60); }
  // A key pressed for one frame and let go in the next, with `modifier` held (None: none).
  void Key(KeyCode key, KeyCode modifier = KeyCode::None) {
    Input& input = w.engine.input();
    if (modifier != KeyCode::None) input.SetKey(modifier, true);
    input.SetKey(key, true);
    Frame();
    input.SetKey(key, false);
    if (modifier != KeyCode::None) input.SetKey(modifier, false);
    Frame();
  }
  void Press(const char* button) {
    GameObject* o = w.scene->Find(button);
    ASSERT_NE(o, nullptr) << button;
    o->GetComponent<UIButton>()->PointerUp.Invoke();
  }
  void TapTop(Vector3 voxel) { w.Tap(w.AimAtFace(voxel, kUp)); }
  // Looks down at the model from the front (-z), a little above: screen right is +x.
  void LookFromFront() { w.Look({7, 6, -14}, {7, 0, 0}); }

  EditingWorld w{true};
};

class SelectionTest : public ::testing::Test, public Editor {};

TEST_F(SelectionTest, BoxAndColourSelectionsAddAndTakeAway) {
  // A grey 5 x 5 slab with a red 2 x 2 patch in one corner and a red voxel in the far one.
  w.Box({0, 0, 0}, {4, 0, 4}, kGrey);
  for (Vector3 c : BoxCells({0, 0, 0}, {1, 0, 1})) w.b().PaintVoxel(c, kRed);
  w.b().PaintVoxel({4, 0, 4}, kRed);
  const std::vector<Vector3> patch = BoxCells({0, 0, 0}, {1, 0, 1});
  w.ui.toolSelection->SetTool(kSelectTool);
  Frame();
  EXPECT_TRUE(w.ui.selectionPanel->activeSelf());
  Input& input = w.engine.input();

  TapTop({0, 0, 0});
  TapTop({2, 0, 2});
  EXPECT_EQ(actions().selection().cells(), Sorted(BoxCells({0, 0, 0}, {2, 0, 2}))) << "the box's voxels";

  input.SetKey(KeyCode::LeftShift, true);
  TapTop({3, 0, 3});
  TapTop({4, 0, 4});
  input.SetKey(KeyCode::LeftShift, false);
  std::vector<Vector3> expected = BoxCells({0, 0, 0}, {2, 0, 2});
  for (Vector3 c : BoxCells({3, 0, 3}, {4, 0, 4})) expected.push_back(c);
  EXPECT_EQ(actions().selection().cells(), Sorted(expected)) << "Shift adds";

  Press("SelectColour");
  input.SetKey(KeyCode::LeftControl, true);
  TapTop({1, 0, 1});
  input.SetKey(KeyCode::LeftControl, false);
  expected = Minus(expected, patch);
  EXPECT_EQ(actions().selection().cells(), expected) << "Ctrl takes the red patch away";

  Press("SelectAdd");
  TapTop({4, 0, 0});
  EXPECT_EQ(actions().selection().cells(), Sorted(Minus(BoxCells({0, 0, 0}, {4, 0, 4}), patch)))
      << "the Add mode adds every joined grey voxel";
  Press("SelectSubtract");
  TapTop({4, 0, 4});
  EXPECT_FALSE(actions().selection().Contains({4, 0, 4})) << "the Take mode takes away";
  EXPECT_EQ(actions().selection().size(), 20u);

  Press("SelectNew");
  TapTop({0, 0, 0});
  EXPECT_EQ(actions().selection().cells(), Sorted(patch)) << "a new colour region replaces";
  w.Tap(w.AimAtFace({0, -1, 9}, kUp));  // nothing there
  EXPECT_TRUE(actions().selection().empty()) << "a replacing touch on nothing clears";

  Key(KeyCode::A, KeyCode::LeftControl);
  EXPECT_EQ(actions().selection().size(), 25u) << "Ctrl+A";
  Key(KeyCode::Escape);
  EXPECT_TRUE(actions().selection().empty()) << "Escape";
  EXPECT_EQ(w.memory->index, 0) << "selecting is no edit";
}

// Each action on a red 5 x 3 x 2 block across the border of chunks 0 and 14, beside a grey
// voxel, as one undo step.
TEST_F(SelectionTest, EveryActionIsOneStepThatUndoAndRedoRestore) {
  struct Case {
    const char* name;
    std::function<void(Editor&)> act;
    std::function<void(Editor&)> check;
  };
  auto at = [](Editor& t, Vector3 c) -> const Voxel* { return t.w.b().GetVoxel(c); };
  const Case cases[] = {
      {"Delete", [](Editor& t) { t.Key(KeyCode::Delete); },
       [&](Editor& t) {
         EXPECT_EQ(t.w.b().VoxelCount(), 1);
         EXPECT_TRUE(t.actions().selection().empty());
       }},
      {"Move by an arrow key, over the grey voxel",
       [](Editor& t) {
         t.LookFromFront();
         t.Key(KeyCode::RightArrow);
       },
       [&](Editor& t) {
         EXPECT_EQ(t.w.b().VoxelCount(), 30);
         EXPECT_EQ(at(t, {5, 1, 0}), nullptr);
         EXPECT_EQ(at(t, {10, 1, 0})->color, kRed);
         EXPECT_EQ(at(t, {6, 0, 0})->color, kBlue);
         EXPECT_EQ(t.actions().selection().cells(), Sorted(BoxCells({6, 0, 0}, {10, 2, 1})));
       }},
      {"Move by Page Up", [](Editor& t) { t.Key(KeyCode::PageUp); },
       [&](Editor& t) {
         EXPECT_EQ(t.actions().selection().cells(), Sorted(BoxCells({5, 1, 0}, {9, 3, 1})));
         EXPECT_EQ(at(t, {5, 1, 0})->color, kBlue);
         EXPECT_EQ(at(t, {5, 0, 0}), nullptr);
       }},
      {"Move by the pad, away from the camera",
       [](Editor& t) {
         t.LookFromFront();
         t.Press("MoveAway");
       },
       [&](Editor& t) {
         EXPECT_NE(at(t, {5, 0, 2}), nullptr);
         EXPECT_EQ(at(t, {5, 0, 0}), nullptr);
       }},
      {"Turn about y", [](Editor& t) { t.Press("RotateY"); },
       [&](Editor& t) {
         // Extents 4 x 2 x 1 become 1 x 2 x 4 about the middle (7, 1, 0.5); z lands half a
         // voxel low.
         EXPECT_EQ(t.actions().selection().cells(), Sorted(BoxCells({6, 0, -2}, {7, 2, 2})));
         EXPECT_EQ(t.w.b().VoxelCount(), 31);
         EXPECT_EQ(at(t, {6, 0, 2})->color, kBlue) << "the low x end turns to high z";
       }},
      {"Flip across x", [](Editor& t) { t.Press("FlipX"); },
       [&](Editor& t) {
         EXPECT_EQ(at(t, {9, 0, 0})->color, kBlue);
         EXPECT_EQ(at(t, {5, 0, 0})->color, kRed);
       }},
      {"Paint",
       [](Editor& t) {
         t.w.color = {0, 1, 0, 1};
         t.Press("SelectionPaint");
       },
       [&](Editor& t) {
         for (Vector3 c : BoxCells({5, 0, 0}, {9, 2, 1})) EXPECT_EQ(at(t, c)->color, Color(0, 1, 0, 1));
         EXPECT_EQ(at(t, {10, 1, 0})->color, kGrey);
       }},
      {"Fill box from two corners",
       [](Editor& t) {
         t.actions().Select({{5, 0, 0}, {11, 1, 0}}, SelectionActions::Mode::kReplace);
         t.w.color = {0, 1, 0, 1};
         t.Press("SelectionFill");
       },
       [&](Editor& t) {
         // x 5..11, y 0..1, z 0: 14 cells, of which the block and the grey voxel hold 11.
         EXPECT_EQ(t.w.b().VoxelCount(), 31 + 3);
         EXPECT_EQ(at(t, {11, 0, 0})->color, Color(0, 1, 0, 1));
         EXPECT_EQ(at(t, {10, 1, 0})->color, kGrey) << "voxels in the box keep their colour";
         EXPECT_EQ(t.actions().selection().size(), 14u);
       }},
      {"Copy, paste and place",
       [](Editor& t) {
         t.Key(KeyCode::C, KeyCode::LeftControl);
         const int steps = t.w.memory->index;
         t.w.Look({-3, 10, -12}, {-3, 0, 0});
         const Vector3 floor = t.w.TouchAt({-3, -0.5f, 0});
         t.w.events->PointerMove(-1, {floor.x, floor.y});
         t.Key(KeyCode::V, KeyCode::LeftControl);
         EXPECT_TRUE(t.actions().isFloating());
         EXPECT_EQ(t.w.memory->index, steps) << "floating is no edit";
         t.Key(KeyCode::Return);
       },
       [&](Editor& t) {
         // Bottom middle of the copy on the cell in front of the floor, (-3, 0, 0).
         EXPECT_EQ(t.w.b().VoxelCount(), 61);
         EXPECT_EQ(t.actions().selection().cells(), Sorted(BoxCells({-5, 0, 0}, {-1, 2, 1})));
         EXPECT_EQ(at(t, {-5, 0, 0})->color, kBlue);
       }},
      {"Move by a handle drag",
       [](Editor& t) {
         t.LookFromFront();
         t.Frame();
         Vector3 centre, half;
         ASSERT_TRUE(t.actions().HandleFrame(centre, half));
         const Vector3 grip = centre + Vector3(0, half.y + 1.5f, 0);
         const Vector3 from = t.w.TouchAt(grip), to = t.w.TouchAt(grip + Vector3(0, 2, 0));
         ASSERT_EQ(t.actions().HandleAt({from.x, from.y}), 1);
         t.w.events->PointerDown(0, {from.x, from.y});
         for (int i = 1; i <= 4; ++i) {
           const Vector3 p = from + (to - from) * (static_cast<float>(i) / 4);
           t.w.events->PointerMove(0, {p.x, p.y});
           t.Frame();
         }
         EXPECT_EQ(t.w.b().GetVoxel({5, 0, 0})->color, kBlue) << "the model waits for the release";
         t.w.events->PointerUp(0, {to.x, to.y});
       },
       [&](Editor& t) {
         EXPECT_EQ(t.actions().selection().cells(), Sorted(BoxCells({5, 2, 0}, {9, 4, 1})));
         EXPECT_EQ(at(t, {5, 2, 0})->color, kBlue);
         EXPECT_EQ(at(t, {5, 0, 0}), nullptr);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editor t;
    EditingWorld& w = t.w;
    w.Box({5, 0, 0}, {9, 2, 1}, kRed);
    w.b().PaintVoxel({5, 0, 0}, kBlue);  // tells turns and flips apart
    w.b().AddVoxel({10, 1, 0}, true);
    auto& floor = w.scene->CreateGameObject("Floor").AddComponent<BoxCollider>();
    floor.center = {0, -1, 0};
    floor.size = {60, 1, 60};
    w.ui.toolSelection->SetTool(kSelectTool);
    t.actions().Select(Select::VoxelsInBox(w.b(), {5, 0, 0}, {9, 2, 1}), SelectionActions::Mode::kReplace);
    t.Frame();
    const ModelState before = w.State();
    const int steps = w.memory->index;
    c.act(t);
    const ModelState after = w.State();
    ASSERT_NE(after, before);
    c.check(t);
    EXPECT_EQ(w.memory->index, steps + 1);
    w.ui.undoButton->_event.Invoke();
    EXPECT_EQ(w.State(), before);
    w.ui.redoButton->_event.Invoke();
    EXPECT_EQ(w.State(), after);
  }
}

// A quarter turn about each axis turns the selection as the engine's rotation of that many
// degrees turns a vector.
TEST_F(SelectionTest, TurnsFollowTheEnginesRotation) {
  // Bounds of 3 x 3 x 3: the middle is a cell's, so a turn needs no rounding.
  const std::vector<Vector3> shape = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0},
                                      {0, 0, 1}, {0, 2, 0}, {0, 0, 2}};
  for (int axis = 0; axis < 3; ++axis) {
    EditingWorld w2(true);
    for (Vector3 c : shape) w2.b().AddVoxel(c, true);
    w2.b().PaintVoxel({2, 0, 0}, kRed);
    w2.b().PaintVoxel({0, 1, 0}, kBlue);
    SelectionActions& a = *w2.ui.selection;
    a.Select(shape, SelectionActions::Mode::kReplace);
    a.Rotate(axis);
    Vector3 direction;
    direction[axis] = 1;
    const Quaternion q = Quaternion::AngleAxis(90, direction);
    // The turned origin voxel is the one grey voxel with a red and a blue neighbour apart.
    Vector3 red, blue, origin;
    for (const Chunk& c : w2.b().chunks)
      for (const Voxel& v : c.voxels) {
        if (v.color == kRed) red = v.position;
        if (v.color == kBlue) blue = v.position;
      }
    origin = red - MeshBuilder::RoundToVoxelGrid(q * Vector3(2, 0, 0));
    EXPECT_EQ(blue, origin + MeshBuilder::RoundToVoxelGrid(q * Vector3(0, 1, 0))) << axis;
    EXPECT_NE(w2.b().GetVoxel(origin + MeshBuilder::RoundToVoxelGrid(q * Vector3(0, 0, 1))), nullptr) << axis;
    // Four turns bring it back.
    for (int i = 0; i < 3; ++i) a.Rotate(axis);
    for (Vector3 c : shape) EXPECT_TRUE(w2.b().HasVoxel(c)) << axis;
  }
}

TEST_F(SelectionTest, FloatingVoxelsStayOutOfTheModelUntilPlaced) {
  w.Box({0, 0, 0}, {1, 1, 0}, kRed);
  actions().Select(Select::VoxelsInBox(w.b(), {0, 0, 0}, {1, 1, 0}), SelectionActions::Mode::kReplace);
  actions().Copy();
  const ModelState before = w.State();
  actions().PasteAt({5, 0, 0});
  actions().Move({0, 0, 3});
  actions().Rotate(1);
  Frame();
  EXPECT_EQ(w.State(), before);
  EXPECT_TRUE(w.ui.selection->floating->activeSelf());
  Key(KeyCode::Escape);
  EXPECT_FALSE(actions().isFloating());
  EXPECT_EQ(w.State(), before);
  EXPECT_EQ(w.memory->index, 0);
  actions().PasteAt({5, 0, 0});
  actions().Select({{0, 0, 0}}, SelectionActions::Mode::kReplace);  // places what floats first
  EXPECT_TRUE(w.b().HasVoxel({5, 1, 0}));
  EXPECT_EQ(w.memory->index, 1);
}

TEST_F(SelectionTest, ActionsOnNothingSayWhyAndChangeNothing) {
  w.Box({0, 0, 0}, {1, 1, 0}, kRed);
  w.ui.toolSelection->SetTool(kSelectTool);
  Frame();
  const ModelState before = w.State();
  for (const char* button : {"SelectionDelete", "RotateX", "FlipZ", "SelectionPaint", "SelectionFill",
                             "MoveUp", "SelectionCopy"}) {
    w.engine.services().messages.Clear();
    Press(button);
    EXPECT_EQ(w.engine.services().messages.LatestText(), "Nothing is selected: select voxels first")
        << button;
  }
  Press("SelectionPaste");
  EXPECT_EQ(w.engine.services().messages.LatestText(), "Nothing to paste: copy a selection first");
  EXPECT_EQ(w.State(), before);
  EXPECT_EQ(w.memory->index, 0);
}

}  // namespace
}  // namespace vw
