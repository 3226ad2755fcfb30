// The Face tool through the real interface: a press on a face and a mouse drag along its
// normal push or pull the face's region, previewed while dragging, one undo step at release.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Rendering.h"
#include "tools/EditingWorld.h"
#include "tools/Extrude.h"
#include "tools/ToolSelection.h"

namespace vw {
namespace {

using test::EditingWorld;
using test::Minus;
using test::ModelState;
using test::Sorted;

constexpr int kFaceTool = 9;
const Vector3 kUp{0, 1, 0}, kLeftN{-1, 0, 0};
const Color kGrey = Voxel::kDefaultColor, kRed{1, 0, 0, 1};

struct Box {
  Vector3 lo, hi;
};

std::vector<Vector3> Cells(const std::vector<Box>& boxes) {
  std::vector<Vector3> out;
  for (const Box& b : boxes) test::AppendBoxCells(out, b.lo, b.hi);
  return out;
}

std::vector<Vector3> AllCells(const MeshBuilder& b) {
  std::vector<Vector3> out;
  for (const Chunk& c : b.chunks)
    for (const Voxel& v : c.voxels) out.push_back(v.position);
  return Sorted(std::move(out));
}

// Presses the face of `voxel` facing `normal` with the mouse, seen from the side so that the
// normal lies across the screen, and drags `steps` voxels' lengths along it in four moves.
void PressAndDrag(EditingWorld& w, Vector3 voxel, Vector3 normal, float steps, bool release = true) {
  const int axis = normal.x != 0 ? 0 : (normal.y != 0 ? 1 : 2);
  Vector3 side;
  side[(axis + 1) % 3] = 1;
  const Vector3 point = voxel + normal * 0.5f + side * 0.2f;
  w.Look(point + side * 12 + normal * 2.5f, point);
  const Vector3 from = w.TouchAt(point), to = w.TouchAt(point + normal * steps);
  w.events->PointerDown(-1, {from.x, from.y});
  for (int i = 1; i <= 4; ++i) {
    const Vector3 p = from + (to - from) * (static_cast<float>(i) / 4);
    w.events->PointerMove(-1, {p.x, p.y});
  }
  if (release) w.events->PointerUp(-1, {to.x, to.y});
}

TEST(Extrude, PushesAndPullsTheFacesRegion) {
  struct Case {
    const char* name;
    std::vector<Box> model;
    std::vector<Box> holes;  // cells taken out of the model
    Vector3 voxel, normal;
    float steps;
    std::vector<Box> added, removed;
    std::vector<Vector3> notAdded = {};  // cells of `added` that stay empty
  };
  const Case cases[] = {
      {"a top with a hole, pushed two",
       {{{0, 0, 0}, {4, 0, 4}}},
       {{{2, 0, 2}, {2, 0, 2}}},
       {0, 0, 0},
       kUp,
       2,
       {{{0, 1, 0}, {4, 2, 4}}},
       {},
       {{2, 1, 2}, {2, 2, 2}}},
      {"a covered face is no part of the region",
       {{{0, 0, 0}, {4, 0, 4}}, {{2, 1, 2}, {2, 1, 2}}},
       {},
       {4, 0, 4},
       kUp,
       1,
       {{{0, 1, 0}, {4, 1, 4}}},
       {}},
      {"only faces joined through the region",
       {{{0, 0, 0}, {1, 0, 0}}, {{3, 0, 0}, {4, 0, 0}}},
       {},
       {0, 0, 0},
       kUp,
       1,
       {{{0, 1, 0}, {1, 1, 0}}},
       {}},
      {"pulled one", {{{0, 0, 0}, {4, 1, 4}}}, {}, {1, 1, 1}, kUp, -1, {}, {{{0, 1, 0}, {4, 1, 4}}}},
      {"pulled past the model's depth",
       {{{0, 0, 0}, {2, 0, 2}}},
       {},
       {1, 0, 1},
       kUp,
       -3,
       {},
       {{{0, 0, 0}, {2, 0, 2}}}},
      {"across chunk borders, into new chunks",
       {{{4, 5, 0}, {10, 6, 2}}},
       {},
       {6, 6, 1},
       kUp,
       3,
       {{{4, 7, 0}, {10, 9, 2}}},
       {}},
      {"a side face", {{{0, 0, 0}, {2, 2, 0}}}, {}, {0, 1, 0}, kLeftN, 2, {{{-2, 0, 0}, {-1, 2, 0}}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditingWorld w(true);
    for (const Box& b : c.model) w.Box(b.lo, b.hi, kGrey);
    for (Vector3 p : Cells(c.holes)) w.b().RemoveVoxel(p);
    w.b().PaintVoxel(c.voxel, kRed);  // its column takes its colour
    w.ui.toolSelection->SetTool(kFaceTool);
    const ModelState before = w.State();
    const std::vector<Vector3> cellsBefore = AllCells(w.b());
    // What was there already stays as it was.
    const std::vector<Vector3> added = Minus(Minus(Sorted(Cells(c.added)), Sorted(c.notAdded)), cellsBefore),
                               removed = Sorted(Cells(c.removed));
    const int steps = w.memory->index;
    PressAndDrag(w, c.voxel, c.normal, c.steps);
    const std::vector<Vector3> cellsAfter = AllCells(w.b());
    EXPECT_EQ(Minus(cellsAfter, cellsBefore), added);
    EXPECT_EQ(Minus(cellsBefore, cellsAfter), removed);
    if (c.steps > 0) {
      const Voxel* above = w.b().GetVoxel(c.voxel + c.normal);
      ASSERT_NE(above, nullptr);
      EXPECT_EQ(above->color, kRed) << "a column takes its face's colour";
    }
    EXPECT_EQ(w.memory->index, steps + 1);
    w.memory->Undo();
    EXPECT_EQ(w.State(), before);
  }
}

TEST(Extrude, TheRegionShowsWhileDraggingAndAReleaseWithoutAStepChangesNothing) {
  EditingWorld w(true);
  w.Box({0, 0, 0}, {3, 0, 3}, kGrey);
  w.ui.toolSelection->SetTool(kFaceTool);
  Extrude& face = *w.ui.face;
  const ModelState before = w.State();
  PressAndDrag(w, {1, 0, 1}, kUp, 2, false);
  ASSERT_TRUE(face.active());
  EXPECT_EQ(face.region().size(), 16u);
  EXPECT_EQ(face.steps(), 2);
  ASSERT_TRUE(face.preview->activeSelf());
  const Mesh& shown = *face.preview->GetComponent<MeshFilter>()->mesh;
  // The 4 x 2 x 4 cells to be filled, as one box's surface: 2 * (16 + 8 + 8) faces.
  EXPECT_EQ(shown.vertices.size(), 4u * 64);
  EXPECT_EQ(w.State(), before) << "nothing changes before the release";
  w.events->CancelPointer(-1);
  EXPECT_FALSE(face.active());
  EXPECT_FALSE(face.preview->activeSelf());
  PressAndDrag(w, {1, 0, 1}, kUp, 0.2f);
  EXPECT_EQ(w.State(), before);
  EXPECT_EQ(w.memory->index, 0);
}

}  // namespace
}  // namespace vw
