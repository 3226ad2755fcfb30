/*
 * Drives the unit editor's four tools through the scene that UnitScene builds and checks the unit
 * list they share. The first two tests need no scene and pin the arithmetic that turns a hit point
 * into a cell. The others call Load, set tool state, send screen points to Request or call the
 * tools directly, then compare positions and colours. Mirroring hangs on the fixture's wiring: an
 * event of the build, remove or paint tool calls the modifiers, which repeat the action from the
 * position that tool last used.
 */
#include <gtest/gtest.h>

#include "UnitSceneFixture.h"
#include "colour/ColorPreviewUpdater.h"
#include "colour/FinalColor.h"
#include "colour/ShadePipette.h"
#include "engine/Animator.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "uniteditor/ToolButton.h"
#include "uniteditor/ToolManager.h"
#include "uniteditor/UnitToolRay.h"

namespace vw {
namespace {

// Cells lie on even coordinates, so a value is halved, rounded and doubled. A tie goes to the even
// half: 3 gives 1.5, then 2, then cell 4, while 5 gives 2.5, then 2, and also cell 4.
TEST(UnitGrid, RoundsToEvenCellsWithHalvesToEven) {
  struct Case {
    float v, g;
  } cases[] = {{1, 0}, {3, 4}, {5, 4}, {-3, -4}, {-1, 0}, {2.9f, 2}, {7, 8}, {0.9f, 0}};
  for (const auto& c : cases) EXPECT_EQ(UnitToolRay::Round(Vector3(c.v, 0, 0)).x, c.g) << c.v;
}

// The expected build cell is the hit point moved out along the normal by unitSize and rounded; the
// touched cell is the point moved in by 1. At y = 1 with size 2 that is 3, rounded to 4, and with
// size 1 it is 2. A normal off the axes moves nothing: (3, 1, 0) just rounds to (4, 0, 0) for
// both.
TEST(UnitGrid, BuildPointAndTouchedCell) {
  Building b;
  struct Case {
    const char* name;
    float unitSize;
    Vector3 point, normal, build, touched;
  } cases[] = {
      {"top of the origin unit, size 2", 2, {0, 1, 0}, {0, 1, 0}, {0, 4, 0}, {0, 0, 0}},
      {"top of the unit at y = 2, size 2", 2, {0, 3, 0}, {0, 1, 0}, {0, 4, 0}, {0, 2, 0}},
      {"top of the origin unit, size 1", 1, {0, 1, 0}, {0, 1, 0}, {0, 2, 0}, {0, 0, 0}},
      {"left face", 1, {-1, 0.4f, 0}, {-1, 0, 0}, {-2, 0, 0}, {0, 0, 0}},
      {"back face of the unit at z = -2", 1, {0, 0, -3}, {0, 0, -1}, {0, 0, -4}, {0, 0, -2}},
      {"slanted normal leaves the point", 1, {3, 1, 0}, {0.6f, 0.8f, 0}, {4, 0, 0}, {4, 0, 0}},
  };
  for (const auto& c : cases) {
    b.unitSize = c.unitSize;
    EXPECT_EQ(b.calcPos(c.point, c.normal), c.build) << c.name;
    EXPECT_EQ(UnitToolRay::TouchedCell(c.point, c.normal), c.touched) << c.name;
  }
}

using Tools = UnitScene;

TEST_F(Tools, TapsBuildRemoveAndPaintOnlyWithTheActiveTool) {
  Load();
  // The camera looks straight along z, so this screen point also hits whatever is later built in
  // front of the origin unit. That is why one point serves every step below.
  Vector3 centre = ScreenOf(Vector3(0, 0, -1));  // the origin unit's back face
  building->unitSize = 1;
  coloring->lastColor = Color::Red();

  // Removing is on at start: the last unit is refused.
  removing->Request(centre);
  EXPECT_EQ(units.size(), 1u);

  // Requests still reach a tool that is off, so each tool has to check its own active state.
  for (ITool* t : ITool::FindTools(*scene)) t->activation(false);
  building->Request(centre);
  coloring->Request(centre);
  EXPECT_EQ(units.size(), 1u);  // nobody on
  EXPECT_EQ(units[0]->GetColor(), Color::White());

  Select(*building);
  // The ray hits z = -1 with a normal of -z, and size 1 takes the new unit to z = -2.
  building->Request(centre);
  ASSERT_EQ(Positions(), (std::vector<Vector3>{{0, 0, 0}, {0, 0, -2}}));
  EXPECT_EQ(units[1]->GetColor(), Color::Red());  // built in the last colour
  building->Request(Vector3(5, 5, 0));            // misses
  EXPECT_EQ(units.size(), 2u);

  Select(*coloring);
  coloring->Request(centre);  // paints the new front unit with the panel colour (none: last colour)
  EXPECT_EQ(units[1]->GetColor(), Color::Red());

  Select(*removing);
  // The hit is now the front unit's face at z = -3, which leads back to the cell at z = -2. With
  // two units present the removal is allowed.
  removing->Request(centre);
  EXPECT_EQ(Positions(), (std::vector<Vector3>{{0, 0, 0}}));
}

TEST_F(Tools, MirroredBuildOnEachAxisUnlessTheSpotIsTaken) {
  // The scene callback runs inside LoadScene, so extra has to be set before Load. The obstacle
  // sits at the Z mirror of (10, 10, 10) and is no unit, which shows that colliders block a
  // mirrored build as well as units do.
  extra = [](Scene& s) {
    auto& box = s.CreateGameObject("Obstacle");
    box.transform().localPosition = {10, 10, -10};
    box.AddComponent<BoxCollider>();
  };
  Load();
  modifiers->mirror = true;
  struct Case {
    const char* name;
    MirrorMode mode;
    Vector3 built;
    bool expectMirror;
    Vector3 mirrored;
  } cases[] = {
      {"x", MirrorMode::X, {2, 2, 2}, true, {-2, 2, 2}},
      {"y", MirrorMode::Y, {2, 2, 0}, true, {2, -2, 0}},
      {"z", MirrorMode::Z, {2, 2, 2}, true, {2, 2, -2}},
      {"on the plane", MirrorMode::X, {0, 2, 0}, false, {}},
      {"another collider there", MirrorMode::Z, {10, 10, 10}, false, {}},
      {"a unit already there", MirrorMode::X, {-2, 0, 0}, false, {}},
  };
  // Each case starts again from two units, and the mirrored unit must follow the built one in the
  // list. At x = 0 the mirror is the same cell, so a second unit would be a duplicate.
  for (const auto& c : cases) {
    SetUnits({{0, 0, 0}, {2, 0, 0}});
    modifiers->mirrorMode = c.mode;
    building->Place(c.built);
    std::vector<Vector3> expected{{0, 0, 0}, {2, 0, 0}, c.built};
    if (c.expectMirror) expected.push_back(c.mirrored);
    EXPECT_EQ(Positions(), expected) << c.name;
  }
}

TEST_F(Tools, MirroredRemovalAndPaint) {
  Load();
  modifiers->mirror = true;
  modifiers->mirrorMode = MirrorMode::X;
  SetUnits({{0, 0, 0}, {4, 0, 0}, {-4, 0, 0}, {0, 2, 0}});
  // The removal goes straight to the holder, so the test sets prevPos and calls OnRemove itself.
  // The modifiers take the mirror from prevPos: (4, 0, 0) leads to (-4, 0, 0).
  removing->prevPos = Vector3(4, 0, 0);
  holder->Remove(removing->prevPos);
  modifiers->OnRemove();
  EXPECT_EQ(Positions(), (std::vector<Vector3>{{0, 0, 0}, {0, 2, 0}}));
  holder->Remove(Vector3(0, 2, 0));
  removing->prevPos = Vector3(0, 2, 0);
  modifiers->OnRemove();  // on the plane: nothing else goes
  EXPECT_EQ(Positions(), (std::vector<Vector3>{{0, 0, 0}}));

  SetUnits({{0, 0, 0}, {2, 0, -2}, {2, 0, 2}});
  modifiers->mirrorMode = MirrorMode::Z;
  coloring->lastColor = Color::Blue();
  coloring->prevPos = Vector3(2, 0, -2);
  // Mirror paints only the counterpart at z = 2; the cell at prevPos keeps its white.
  coloring->Mirror(MirrorMode::Z);
  EXPECT_EQ(holder->GetColor(Vector3(2, 0, 2)), Color::Blue());
  EXPECT_EQ(holder->GetColor(Vector3(2, 0, -2)), Color::White());
  modifiers->mirror = false;
  coloring->prevPos = Vector3(2, 0, 2);
  coloring->lastColor = Color::Red();
  modifiers->OnPaint();  // mirroring off
  EXPECT_EQ(holder->GetColor(Vector3(2, 0, -2)), Color::White());
}

// While the pipette is going, a touch reads the unit's colour into the tool, the panel and the hex
// field, then ends the picking.
TEST_F(Tools, PipettePicksWithoutPaintingAndTheNextTouchPaints) {
  GameObject* panel = nullptr;
  extra = [&panel](Scene& s) {
    panel = &s.CreateGameObject("ShadePanel");
    panel->AddComponent<FinalColor>();
    auto& button = s.CreateGameObject("Pipette", &panel->transform());
    button.AddComponent<Image>();
    button.AddComponent<ShadePipette>();
    auto& field = s.CreateGameObject("Hex", &panel->transform());
    field.AddComponent<InputField>();
    field.AddComponent<ColorPreviewUpdater>().colorPreview = &field.AddComponent<Image>();
  };
  Load();
  coloring->inspectorPanel = panel;
  Select(*coloring);
  SetUnits({{0, 0, 0}});
  // Green 0.5 is 127.5 of 255 and must come out as 80 in hex, so the text shows rounding rather
  // than truncation, which would give 7F.
  holder->Color(Vector3::Zero(), Color(1, 0.5f, 0, 1));
  int painted = 0;
  coloring->onPaint.AddListener([&painted] { ++painted; });
  auto* pipette = panel->GetComponentInChildren<ShadePipette>();
  auto* finalColor = panel->GetComponent<FinalColor>();
  pipette->StartPipette();

  Vector3 centre = ScreenOf(Vector3(0, 0, -1));
  coloring->Request(centre);
  EXPECT_EQ(painted, 0);
  EXPECT_FALSE(pipette->going);
  EXPECT_EQ(coloring->lastColor, Color(1, 0.5f, 0, 1));
  EXPECT_EQ(finalColor->color, Color(1, 0.5f, 0, 1));
  EXPECT_EQ(panel->GetComponentInChildren<InputField>()->text(), "FF8000");

  // The unit gets another colour first, since painting it in the colour it already had would prove
  // nothing.
  holder->Color(Vector3::Zero(), Color::Green());
  coloring->Request(centre);  // paints with the picked colour
  EXPECT_EQ(painted, 1);
  EXPECT_EQ(holder->GetColor(Vector3::Zero()), Color(1, 0.5f, 0, 1));
}

TEST_F(Tools, ToolBarSwitchesTheToolsOfTheSelectedMode) {
  std::vector<ToolButton*> buttons;
  ToolManager* manager = nullptr;
  extra = [&](Scene& s) {
    auto& bar = s.CreateGameObject("ToolBar");
    manager = &bar.AddComponent<ToolManager>();
    // The order fixes the indices used below: buttons[0] is Build and buttons[3] is Color.
    for (ToolMode m : {ToolMode::Build, ToolMode::Destroy, ToolMode::Modify, ToolMode::Color}) {
      auto& b = s.CreateGameObject("Button", &bar.transform());
      b.AddComponent<Animator>();
      auto& tb = b.AddComponent<ToolButton>();
      tb.mode = m;
      buttons.push_back(&tb);
    }
    manager->buttons = buttons;
  };
  Load();
  manager->Refresh();  // nothing selected: nothing switches
  EXPECT_TRUE(removing->active);
  EXPECT_FALSE(building->active);

  buttons[3]->PointerUp();
  EXPECT_TRUE(coloring->active);
  EXPECT_FALSE(removing->active || building->active || modifiers->active);
  buttons[0]->PointerUp();
  EXPECT_TRUE(building->active);
  EXPECT_FALSE(coloring->active);
  EXPECT_FALSE(buttons[3]->selected);
  Frames(2);  // fixed steps carry the selection into the animation
  EXPECT_TRUE(buttons[0]->gameObject().GetComponent<Animator>()->GetBool("active"));
  EXPECT_FALSE(buttons[3]->gameObject().GetComponent<Animator>()->GetBool("active"));
}

TEST_F(Tools, AutomaticHollowRunsEveryFiveSeconds) {
  Load();
  std::vector<Vector3> block;
  // A 3 x 3 x 3 block with a spacing of 2, so the units touch. Only the one at the origin has
  // neighbours on all six sides.
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      for (int z = -1; z <= 1; ++z) block.emplace_back(2.0f * x, 2.0f * y, 2.0f * z);
  SetUnits(block);
  modifiers->hollow = true;
  modifiers->hollowMode = HollowMode::Steady;
  Frames(240);  // 4.8 s after start: not yet
  EXPECT_EQ(units.size(), 27u);
  // 260 frames of 0.02 s make 5.2 s, so one pass has run and taken the enclosed unit.
  Frames(20);
  EXPECT_EQ(units.size(), 26u);
  // Another 6 s takes in the pass at 10 s, which finds nothing enclosed in the remaining shell.
  Frames(300);
  EXPECT_EQ(units.size(), 26u);
}

}  // namespace
}  // namespace vw
