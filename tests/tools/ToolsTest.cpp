// The editing tools on the touch surface of a real editing interface: touches go through
// the event system to the selected tool, which casts from the main camera.
#include <gtest/gtest.h>

#include <iterator>
#include <utility>

#include "colour/Palette.h"
#include "engine/Button.h"
#include "engine/Collider.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "shell/ButtonState.h"
#include "shell/MenuButton.h"
#include "shell/UIButton.h"
#include "tools/Add.h"
#include "tools/Bucket.h"
#include "tools/BucketByColor.h"
#include "tools/EditingWorld.h"
#include "tools/Fill.h"
#include "tools/Paint.h"
#include "tools/Pipette.h"
#include "tools/Remove.h"
#include "tools/ToolSelection.h"
#include "tools/Unfill.h"

namespace vw {
namespace {

using test::EditingWorld;
using test::ModelState;

// The values double as indices into the interface's tools, toolStates and toolButtons and as the
// ids given to SetTool, so their order must match the order there. The loops up to 8 below cover
// exactly these eight values.
enum Tool { kAdd, kRemove, kPaint, kPipette, kFill, kUnfill, kBucket, kBucketByColor };

const Vector3 kUp{0, 1, 0}, kDown{0, -1, 0}, kLeftN{-1, 0, 0}, kRightN{1, 0, 0}, kFwd{0, 0, 1};
const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};

// The framework builds a new fixture for each test, so w starts with an empty model and an empty
// undo history. Tests that run a table build their own EditingWorld for each row instead, so that
// no row sees the voxels or undo steps of the one before.
class Tools : public ::testing::Test {
 protected:
  void Select(Tool t) { w.ui.toolSelection->SetTool(t); }
  // Taps the point on the screen where the given face of the voxel is seen. The tap goes to
  // whichever tools are enabled, so Select has to come first.
  void TouchFace(Vector3 voxel, Vector3 normal) { w.Tap(w.AimAtFace(voxel, normal)); }
  EditingWorld w{true};
};

TEST_F(Tools, PointerToolsActOnTheCellInFrontOrBehindTheTouchedFace) {
  struct Case {
    const char* name;
    Tool tool;
    Vector3 normal;
    Vector3 changed;  // the cell whose voxel appears, disappears or changes colour
    bool present;
  };
  // Add changes the cell at voxel plus normal: the low-x face of (0, 0, 0) gives (-1, 0, 0).
  // Remove and Paint change the touched voxel itself, whichever face is hit.
  const Case cases[] = {
      {"Add on top", kAdd, kUp, {0, 1, 0}, true},
      {"Add on the low-x side", kAdd, kLeftN, {-1, 0, 0}, true},
      {"Add below", kAdd, kDown, {0, -1, 0}, true},
      {"Remove from the top", kRemove, kUp, {0, 0, 0}, false},
      {"Remove from the front", kRemove, kFwd, {0, 0, 0}, false},
      {"Paint from the side", kPaint, kRightN, {0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    EditingWorld w2(true);
    w2.b().AddVoxel({0, 0, 0}, true);
    w2.color = kRed;
    w2.ui.toolSelection->SetTool(c.tool);
    w2.Tap(w2.AimAtFace({0, 0, 0}, c.normal));
    EXPECT_EQ(w2.b().HasVoxel(c.changed), c.present) << c.name;
    // One voxel is there beforehand, so Add must leave 2, Paint 1 and Remove 0. The count also
    // catches an edit that reached a second cell.
    EXPECT_EQ(w2.b().VoxelCount(), c.present && c.tool == kAdd ? 2 : c.present ? 1 : 0) << c.name;
    if (c.tool == kAdd) {
      // The drawing colour is red here, yet an added voxel gets the default colour: Add does not
      // use the drawing colour.
      EXPECT_EQ(w2.b().GetVoxel(c.changed)->color, Voxel::kDefaultColor) << c.name;
    }
    if (c.tool == kPaint) {
      EXPECT_EQ(w2.b().GetVoxel(c.changed)->color, kRed) << c.name;
    }
  }
}

TEST_F(Tools, AddCreatesChunksAndRemoveDropsThem) {
  // x = 7 is the last column of the first chunk, so a voxel added on its right face, at x = 8,
  // needs a second chunk.
  w.b().AddVoxel({7, 0, 0}, true);
  Select(kAdd);
  TouchFace({7, 0, 0}, kRightN);
  ASSERT_NE(w.b().FindChunk({8, 0, 0}), nullptr);
  EXPECT_EQ(w.b().chunks.size(), 2u);
  Select(kRemove);
  // The voxel at x = 8 is the only one in its chunk, and taking it away must take the chunk out of
  // the set too.
  TouchFace({8, 0, 0}, kUp);
  EXPECT_EQ(w.b().FindChunk({8, 0, 0}), nullptr);
  EXPECT_EQ(w.b().chunks.size(), 1u);
}

TEST_F(Tools, AddNeedsSomethingToHit) {
  Select(kAdd);
  // This aims at the top face of a cell that holds no voxel. With no collider in the scene the ray
  // meets nothing, so there is no face to build on.
  w.Tap(w.AimAtFace({0, -1, 0}, kUp));
  EXPECT_EQ(w.b().VoxelCount(), 0) << "nothing within reach";
  auto& floor = w.scene->CreateGameObject("Floor").AddComponent<BoxCollider>();
  // A box centred at y = -1 and 1 high has its top at y = -0.5, the bottom of cell (0, 0, 0). The
  // same tap as before now hits that top, and the cell in front of it is (0, 0, 0).
  floor.center = {0, -1, 0};
  floor.size = {40, 1, 40};
  w.Tap(w.AimAtFace({0, -1, 0}, kUp));
  EXPECT_TRUE(w.b().HasVoxel({0, 0, 0})) << "the floor's face gives the cell";
  // Only the second tap is counted: the one that hit nothing left no step in the history.
  EXPECT_EQ(w.memory->index, 1) << "one undo step";
}

TEST_F(Tools, TheToolBarSelectsExactlyOneTool) {
  EXPECT_TRUE(w.ui.add->enabled()) << "tool 0 at start";
  EXPECT_FALSE(w.ui.remove->enabled());
  EXPECT_TRUE(w.ui.toolStates[0]->isActive);
  // A click on the Remove button, through the event system.
  Vector2 at = w.ui.toolButtons[kRemove]->gameObject().GetComponent<RectTransform>()->rect().center();
  w.events->PointerDown(0, at);
  w.events->PointerUp(0, at);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(w.ui.toolSelection->tools[i]->enabled(), i == kRemove) << i;
    EXPECT_EQ(w.ui.toolStates[i]->isActive, i == kRemove) << i;
    EXPECT_EQ(w.ui.toolStates[i]->text[0]->color,
              i == kRemove ? w.ui.toolStates[i]->active : w.ui.toolStates[i]->passive)
        << i;
  }
  EXPECT_EQ(w.ui.toolStates[kAdd]->text[0]->text, "Add");
  // No button has the id 99, so every tool is switched off and none takes its place.
  w.ui.toolSelection->SetTool(99);
  for (int i = 0; i < 8; ++i) EXPECT_FALSE(w.ui.toolSelection->tools[i]->enabled()) << i;
  // SetTool compares ids, not positions in the array. Once the bucket's button carries Fill's id,
  // choosing Fill enables both tools.
  w.ui.toolStates[kBucket]->id = kFill;
  w.ui.toolSelection->SetTool(kFill);
  EXPECT_TRUE(w.ui.fill->enabled());
  EXPECT_TRUE(w.ui.bucket->enabled()) << "two buttons with one id";
}

// Each tool bar button, found by its name, selects the tool of that name and no other.
TEST_F(Tools, EachToolButtonSelectsTheToolItIsNamedFor) {
  // Pairs the text of each button with the tool component it must enable. The inner loop below
  // compares pointers with this table, so a button wired to the wrong tool fails on two rows: the
  // tool it should enable and the one it did.
  const std::pair<const char*, Component*> rows[] = {
      {"Add", w.ui.add},       {"Remove", w.ui.remove},
      {"Paint", w.ui.paint},   {"Pipette", w.ui.pipette},
      {"Fill", w.ui.fill},     {"Unfill", w.ui.unfill},
      {"Bucket", w.ui.bucket}, {"By colour", w.ui.bucketByColor}};
  // Last first, so that no press lands on the tool already selected.
  for (auto row = std::rbegin(rows); row != std::rend(rows); ++row) {
    SCOPED_TRACE(row->first);
    GameObject* button = w.scene->Find(row->first);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetComponentInChildren<Text>()->text, row->first);
    Vector2 at = button->GetComponent<RectTransform>()->rect().center();
    w.events->PointerDown(0, at);
    w.events->PointerUp(0, at);
    for (const auto& [name, tool] : rows) EXPECT_EQ(tool->enabled(), tool == row->second) << name;
  }
}

TEST_F(Tools, DisabledToolsIgnoreTouches) {
  w.b().AddVoxel({0, 0, 0}, true);
  // The pipette never edits the model, so any change after the touch would come from a tool that
  // should be off.
  Select(kPipette);
  TouchFace({0, 0, 0}, kUp);
  EXPECT_EQ(w.b().VoxelCount(), 1) << "Add and Remove are off";
  // The count alone would miss an Add and a Remove that cancel each other out; an unchanged
  // history index rules that out. The voxel placed directly through b() adds no step, which is why
  // the index is still 0.
  EXPECT_EQ(w.memory->index, 0);
}

TEST_F(Tools, PaintStrokeIsOneStepAndPaintsOnlyTheCellsUnderEvents) {
  w.Box({0, 0, 0}, {9, 0, 0}, Voxel::kDefaultColor);
  const ModelState before = w.State();
  Select(kPaint);
  w.color = kBlue;
  Vector3 a = w.AimAtFace({0, 0, 0}, kUp);
  // y = 0.5 is the top of the row, so these points lie on the voxels at x = 3 and x = 8. Cells
  // passed over between two events are not filled in, so x = 1, 2 and 4 to 7 must keep their
  // colour.
  Vector3 b = w.TouchAt({3.1f, 0.5f, 0.2f});
  Vector3 c = w.TouchAt({8.1f, 0.5f, 0.2f});
  w.events->PointerDown(0, {a.x, a.y});
  w.events->PointerMove(0, {b.x, b.y});
  w.events->PointerMove(0, {c.x, c.y});
  w.events->PointerUp(0, {c.x, c.y});
  for (int x = 0; x < 10; ++x)
    EXPECT_EQ(w.b().GetVoxel({static_cast<float>(x), 0, 0})->color,
              x == 0 || x == 3 || x == 8 ? kBlue : Voxel::kDefaultColor)
        << x;
  // The press, both moves and the release make one step, so the single undo below has to restore
  // all three painted voxels.
  EXPECT_EQ(w.memory->index, 1);
  w.memory->Undo();
  EXPECT_EQ(w.State(), before);
}

TEST_F(Tools, PipetteTakesTheColourThroughAShownPicker) {
  w.b().AddVoxel({0, 0, 0}, true);
  Select(kPipette);
  TouchFace({0, 0, 0}, kUp);
  EXPECT_EQ(w.color, Color(0.8f, 0.8f, 0.8f, 1)) << "alpha dropped by the picker";
  EXPECT_EQ(w.ui.palette->Swatch(0)->color, w.color);

  // The voxel is made red so that a pick would show: if the tool still worked with the picker
  // hidden, the drawing colour would turn from grey to red.
  w.b().PaintVoxel({0, 0, 0}, kRed);
  w.ui.pickerPanel->SetActive(false);
  TouchFace({0, 0, 0}, kUp);
  EXPECT_EQ(w.color, Color(0.8f, 0.8f, 0.8f, 1)) << "hidden picker: nothing";
  w.ui.pickerPanel->SetActive(true);
  Select(kPipette);
  w.Tap(w.AimAtFace({0, 5, 0}, kUp));
  EXPECT_EQ(w.color, Color(0.8f, 0.8f, 0.8f, 1)) << "no voxel: nothing";
}

// ---------------------------------------------------------------------------------------
// Box tools

TEST_F(Tools, BoxOfOneCell) {
  w.b().AddVoxel({0, 0, 0}, true);
  Select(kUnfill);
  // Box tools take the cell in front of the touched face as a corner, Unfill included. The top of
  // (0, 0, 0) therefore gives (0, 1, 0), not the voxel that was touched.
  TouchFace({0, 0, 0}, kUp);
  EXPECT_TRUE(w.ui.unfill->cornerPlaced);
  EXPECT_EQ(w.ui.unfill->placeMarker->transform().position(), Vector3(0, 1, 0))
      << "the marker shows the corner";
  // The second touch gives the same cell, which closes a box of one empty cell. Nothing is
  // removed, but the corner is used up and the marker goes back to its hidden place.
  TouchFace({0, 0, 0}, kUp);
  EXPECT_EQ(w.b().VoxelCount(), 1) << "Unfill takes the empty cell in front";
  EXPECT_EQ(w.ui.unfill->placeMarker->transform().position(), BoxTool::kHiddenMarker);
  Select(kFill);
  TouchFace({0, 0, 0}, kUp);
  // The first corner adds no voxel, so this touch still meets the same face and the box is again
  // just (0, 1, 0), now filled.
  TouchFace({0, 0, 0}, kUp);
  EXPECT_EQ(w.b().VoxelCount(), 2);
  EXPECT_TRUE(w.b().HasVoxel({0, 1, 0}));
}

TEST_F(Tools, UnfillOfASlab) {
  struct Case {
    const char* name;
    Vector3 normalA, normalB;
    int left;
  };
  // The slab has 5 * 1 * 5 = 25 voxels. Top faces give corners (0, 1, 0) and (4, 1, 4), a layer
  // with nothing in it. The side faces give (-1, 0, 0) and (5, 0, 4), and that box encloses the
  // whole slab.
  const Case cases[] = {
      {"top faces: the empty layer above", kUp, kUp, 25},
      {"outer side faces: the slab itself", kLeftN, kRightN, 0},
  };
  for (const Case& c : cases) {
    EditingWorld w2(true);
    w2.Box({0, 0, 0}, {4, 0, 4}, Voxel::kDefaultColor);
    w2.ui.toolSelection->SetTool(kUnfill);
    w2.Tap(w2.AimAtFace({0, 0, 0}, c.normalA));
    w2.Tap(w2.AimAtFace({4, 0, 4}, c.normalB));
    EXPECT_EQ(w2.b().VoxelCount(), c.left) << c.name;
  }
}

TEST_F(Tools, FillKeepsVoxelsAndTakesCornersInEitherOrderAcrossChunks) {
  struct Case {
    const char* name;
    Vector3 a, b;
  };
  const Case cases[] = {
      {"low to high", {-3, -2, -9}, {9, 3, 8}},
      {"high to low", {9, 3, 8}, {-3, -2, -9}},
      {"mixed", {-3, 3, 8}, {9, -2, -9}},
  };
  for (const Case& c : cases) {
    EditingWorld w2;
    w2.b().AddVoxel({0, 0, 0}, kRed, true);
    {
      // The edit object groups the whole fill into one undo step. The inner block ends its life
      // before the history index is checked.
      Memory::Edit edit(w2.b(), w2.memory);
      w2.b().AddVoxels(c.a, c.b);
    }
    // Both corners are included: x -3..9 is 13 cells, y -2..3 is 6 and z -9..8 is 18. The red
    // voxel already inside is counted once and keeps its colour.
    EXPECT_EQ(w2.b().VoxelCount(), 13 * 6 * 18) << c.name;
    EXPECT_EQ(w2.b().GetVoxel({0, 0, 0})->color, kRed) << c.name;
    EXPECT_EQ(w2.b().GetVoxel({9, 3, 8})->color, Voxel::kDefaultColor) << c.name;
    // x -3..9 spans chunks 0 and 14, y one chunk, z -9..8 chunks -14, 0 and 14.
    EXPECT_EQ(w2.b().chunks.size(), 6u) << c.name;
    for (Chunk& chunk : w2.b().chunks) {
      // A fill rebuilds each chunk it touches once, however many voxels it adds there. The chunk
      // at the origin was also built when the red voxel was added, hence 2.
      const int expected = chunk.position == Vector3(0, 0, 0) ? 2 : 1;  // the origin had its own first build
      EXPECT_EQ(chunk.rebuildCount(), expected) << c.name;
    }
    EXPECT_EQ(w2.memory->index, 1) << c.name;
  }
}

TEST_F(Tools, UnfillOfAWholeChunkRemovesIt) {
  w.Box({5, 0, 0}, {10, 1, 1}, kRed);  // x 5..7 in chunk 0, 8..10 in chunk 14
  // Both chunks are looked up before the removal, since afterwards the lookup for x = 8 finds
  // nothing.
  Chunk* right = w.b().FindChunk({8, 0, 0});
  Chunk* left = w.b().FindChunk({5, 0, 0});
  const int leftBuilds = left->rebuildCount();
  // The corners run from high to low and reach past the model on several sides, so this also
  // covers swapped corners and empty cells in the box. What remains is x 5..7, two high and two
  // deep.
  w.b().RemoveVoxels({12, 2, 2}, {8, -1, -1});
  EXPECT_EQ(w.b().FindChunk({8, 0, 0}), nullptr);
  EXPECT_FALSE(right->inChunkSet());
  EXPECT_EQ(w.b().VoxelCount(), 3 * 2 * 2);
  EXPECT_EQ(left->rebuildCount(), leftBuilds + 1) << "the neighbour's faces opened: rebuilt once";
}

TEST_F(Tools, SwitchingToolsDropsThePlacedCorner) {
  w.b().AddVoxel({0, 0, 0}, true);
  Select(kFill);
  TouchFace({0, 0, 0}, kUp);
  ASSERT_TRUE(w.ui.fill->cornerPlaced);
  Select(kAdd);
  EXPECT_FALSE(w.ui.fill->cornerPlaced);
  EXPECT_EQ(w.ui.fill->placeMarker->transform().position(), BoxTool::kHiddenMarker);
  Select(kFill);
  // This gives the corner (1, 0, 0). Had the old corner (0, 1, 0) survived the switch, the touch
  // would have closed a box and added three voxels.
  TouchFace({0, 0, 0}, kRightN);
  EXPECT_EQ(w.b().VoxelCount(), 1) << "a new first corner, no box";
  w.Tap(w.AimAtFace({0, 0, 0}, kRightN));
  EXPECT_EQ(w.b().VoxelCount(), 2);
}

// ---------------------------------------------------------------------------------------
// Flood tools

struct FloodCase {
  const char* name;
  std::vector<std::pair<Vector3, Color>> voxels;
  Tool tool;
  Vector3 touched;
  std::vector<Vector3> painted;  // every other voxel keeps its colour
};

TEST_F(Tools, FloodPaintsTheJoinedRegion) {
  // The two greys differ only in alpha, which is enough for the bucket by colour to treat them as
  // different colours.
  const Color grey = Voxel::kDefaultColor, opaqueGrey{0.8f, 0.8f, 0.8f, 1};
  std::vector<std::pair<Vector3, Color>> row, redBlue;
  std::vector<Vector3> rowCells;
  for (float x = 0; x < 10; ++x) {
    row.push_back({{x, 0, 0}, grey});
    rowCells.push_back({x, 0, 0});
  }
  // Red (0..2, 0, 0), then blue at (3, 0, 0) and (3, 1, 0), then red at (4, 0, 0) and
  // (4, 1, 0): the far red voxels touch the near ones only through blue ones.
  redBlue = {{{0, 0, 0}, kRed}, {{1, 0, 0}, kRed},  {{2, 0, 0}, kRed}, {{3, 0, 0}, kBlue},
             {{4, 0, 0}, kRed}, {{3, 1, 0}, kBlue}, {{4, 1, 0}, kRed}};
  // Voxels are joined through shared faces only: (0, 0, 0) and (1, 1, 0) share an edge, so the
  // flood does not pass between them. The plain bucket crosses colours, while the one by colour
  // stops at any voxel unlike the touched one.
  const FloodCase cases[] = {
      {"a row, touched at one end", row, kBucket, {0, 0, 0}, rowCells},
      {"a lone voxel", {{{0, 0, 0}, grey}}, kBucket, {0, 0, 0}, {{0, 0, 0}}},
      {"by colour: a lone voxel", {{{0, 0, 0}, grey}}, kBucketByColor, {0, 0, 0}, {{0, 0, 0}}},
      {"edge contact only", {{{0, 0, 0}, grey}, {{1, 1, 0}, grey}}, kBucket, {0, 0, 0}, {{0, 0, 0}}},
      {"by colour: no neighbour of its colour",
       {{{0, 0, 0}, kRed}, {{1, 0, 0}, kBlue}, {{0, 1, 0}, kBlue}},
       kBucketByColor,
       {0, 0, 0},
       {{0, 0, 0}}},
      {"by colour: only red joined through red",
       redBlue,
       kBucketByColor,
       {0, 0, 0},
       {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}},
      {"by colour: any colour for the plain bucket",
       redBlue,
       kBucket,
       {4, 1, 0},
       {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {3, 1, 0}, {4, 1, 0}}},
      {"by colour: alpha counts",
       {{{0, 0, 0}, grey}, {{1, 0, 0}, opaqueGrey}, {{0, 1, 0}, grey}},
       kBucketByColor,
       {0, 0, 0},
       {{0, 0, 0}, {0, 1, 0}}},
  };
  const Color paint{0.1f, 0.9f, 0.3f, 1};
  for (const FloodCase& c : cases) {
    EditingWorld w2(true);
    for (const auto& [p, color] : c.voxels) w2.b().AddVoxel(p, color, true);
    w2.ui.toolSelection->SetTool(c.tool);
    w2.color = paint;
    // All the voxels in the cases lie at z = 0, so no neighbour can cover the low-z face and the
    // touch reaches the intended voxel.
    w2.Tap(w2.AimAtFace(c.touched, kFwd * -1));
    for (const auto& [p, color] : c.voxels) {
      bool painted = std::find(c.painted.begin(), c.painted.end(), p) != c.painted.end();
      EXPECT_EQ(w2.b().GetVoxel(p)->color, painted ? paint : color)
          << c.name << " at " << p.x << "," << p.y << "," << p.z;
    }
    EXPECT_EQ(w2.memory->index, 1) << c.name;
  }
}

TEST_F(Tools, FloodRebuildsEachChunkOnceEvenWithoutAChange) {
  w.Box({0, 0, 0}, {20, 0, 0}, kRed);  // x 0..7 in chunk 0, 8..20 in chunk 14
  ASSERT_EQ(w.b().chunks.size(), 2u);
  std::vector<int> builds;
  for (Chunk& c : w.b().chunks) builds.push_back(c.rebuildCount());
  // Painting red over red changes no colour, yet each chunk the flood passes through is rebuilt
  // exactly once.
  w.b().PaintVoxels({0, 0, 0}, kRed);
  size_t i = 0;
  // The counts are matched by position, which relies on the set giving its chunks in the same
  // order as when they were recorded.
  for (Chunk& c : w.b().chunks) EXPECT_EQ(c.rebuildCount(), builds[i++] + 1);
  w.b().PaintVoxels({0, 0, 0}, kBlue);
  for (float x = 0; x <= 20; ++x) EXPECT_EQ(w.b().GetVoxel({x, 0, 0})->color, kBlue) << x;
}

// A touch on the floor inside a chunk's span once repainted the chunk's first voxel and all
// joined to it.
TEST_F(Tools, BucketOnACellWithoutAVoxelChangesNothing) {
  auto& floor = w.scene->CreateGameObject("Floor").AddComponent<BoxCollider>();
  floor.center = {0, -1, 0};
  floor.size = {40, 1, 40};
  w.Box({2, 0, 2}, {4, 0, 2}, kRed);
  const ModelState before = w.State();
  for (Tool t : {kBucket, kBucketByColor}) {
    Select(t);
    w.color = kBlue;
    w.Tap(w.AimAtFace({0, -1, 0}, kUp));  // the floor's top: cell (0, -1, 0), inside chunk 0's span
    EXPECT_EQ(w.State(), before) << t;
    // These two calls go past the tool, first to the whole model and then to the chunk itself.
    // Each names an empty cell inside the chunk's span, so each level has to reject a start
    // without a voxel on its own.
    w.b().PaintVoxels({0, 0, 0}, kBlue);
    w.b().FindChunk({2, 0, 2})->PaintVoxels({0, 0, 0}, kBlue);
    EXPECT_EQ(w.State(), before) << t;
  }
  EXPECT_EQ(w.memory->index, 0);
}

// ---------------------------------------------------------------------------------------
// Every tool's edit is one undo step that restores the model exactly.

TEST_F(Tools, EveryEditIsOneUndoStep) {
  struct Case {
    const char* name;
    Tool tool;
    std::vector<std::pair<Vector3, Vector3>> touches;  // voxel and face normal
  };
  // The row runs from x = 0 to 8, so it crosses a chunk border, and its last voxel is red.
  // Unfill's corners (-1, 0, 0) and (9, 0, 0) enclose the whole row, so its undo must bring back
  // every voxel. Bucket by colour stops before the red one.
  const Case cases[] = {
      {"Add", kAdd, {{{7, 0, 0}, kRightN}}},
      {"Remove", kRemove, {{{8, 0, 0}, kUp}}},
      {"Paint", kPaint, {{{7, 0, 0}, kUp}}},
      {"Fill", kFill, {{{0, 0, 0}, kUp}, {{8, 0, 0}, kUp}}},
      {"Unfill", kUnfill, {{{0, 0, 0}, kLeftN}, {{8, 0, 0}, kRightN}}},
      {"Bucket", kBucket, {{{3, 0, 0}, kUp}}},
      {"BucketByColor", kBucketByColor, {{{3, 0, 0}, kUp}}},
  };
  for (const Case& c : cases) {
    EditingWorld w2(true);
    w2.Box({0, 0, 0}, {8, 0, 0}, Voxel::kDefaultColor);
    w2.b().PaintVoxel({8, 0, 0}, kRed);
    w2.color = kBlue;
    // Taken after the row is built and painted. That setup is not in the history, so one undo must
    // lead back exactly here.
    const ModelState before = w2.State();
    w2.ui.toolSelection->SetTool(c.tool);
    for (const auto& [voxel, normal] : c.touches) w2.Tap(w2.AimAtFace(voxel, normal));
    const ModelState after = w2.State();
    // Without a real change the undo and redo checks below would pass for a tool that did nothing.
    ASSERT_NE(after, before) << c.name;
    EXPECT_EQ(w2.memory->index, 1) << c.name;
    // Through the interface's buttons.
    w2.ui.undoButton->_event.Invoke();
    EXPECT_EQ(w2.State(), before) << c.name;
    w2.ui.redoButton->_event.Invoke();
    EXPECT_EQ(w2.State(), after) << c.name;
  }
}

}  // namespace
}  // namespace vw
