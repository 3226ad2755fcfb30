// Mirror planes on every drawing tool: touches through the real interface, the cells that
// change compared with what the planes ask for, and each touch one undo step.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Rendering.h"
#include "shell/ButtonState.h"
#include "shell/UIButton.h"
#include "tools/EditingWorld.h"
#include "tools/Symmetry.h"
#include "tools/ToolSelection.h"

namespace vw {
namespace {

using test::EditingWorld;
using test::ModelState;

// These values go straight to SetTool as tool numbers, so their order matters. kPipette has no
// case below, but it holds place 3 and so keeps kFill at 4 and the buckets at 6 and 7.
enum Tool { kAdd, kRemove, kPaint, kPipette, kFill, kUnfill, kBucket, kBucketByColor };

const Vector3 kUp{0, 1, 0}, kRightN{1, 0, 0};
const Color kGrey = Voxel::kDefaultColor, kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1};

struct Box {
  Vector3 lo, hi;
  // Lets a box be written as two corners. In a list of expected changes the colour plays no part,
  // since Expand reads just lo and hi.
  Color color = kGrey;
};

using Cells = std::map<std::tuple<float, float, float>, Color>;

// Flattens the chunks into one map keyed by position, so chunk and list order don't matter. Flags
// are left out on purpose of the comparison: a voxel that differs in its flags alone doesn't count
// as changed, while ModelState does compare them.
Cells CellsOf(const MeshBuilder& b) {
  Cells out;
  for (const Chunk& c : b.chunks)
    for (const Voxel& v : c.voxels) out[{v.position.x, v.position.y, v.position.z}] = v.color;
  return out;
}

// The cells whose voxel appeared, went or changed colour.
std::vector<Vector3> Changed(const Cells& before, const Cells& after) {
  // The first pass finds cells that went or changed colour, the second those that are new. No cell
  // meets both conditions, so none is reported twice.
  std::vector<Vector3> out;
  for (const auto& [k, c] : before)
    if (auto it = after.find(k); it == after.end() || !(it->second == c))
      out.emplace_back(std::get<0>(k), std::get<1>(k), std::get<2>(k));
  for (const auto& [k, c] : after)
    if (!before.count(k)) out.emplace_back(std::get<0>(k), std::get<1>(k), std::get<2>(k));
  return test::Sorted(std::move(out));
}

// Sorted drops cells shared by overlapping boxes and gives the same order as Changed, so the two
// lists can be compared with ==.
std::vector<Vector3> Expand(const std::vector<Box>& boxes) {
  std::vector<Vector3> out;
  for (const Box& b : boxes) test::AppendBoxCells(out, b.lo, b.hi);
  return test::Sorted(std::move(out));
}

// Makes the failure message readable. The casts to int lose nothing as long as the cells have
// whole coordinates.
std::string Show(const std::vector<Vector3>& cells) {
  std::string s;
  for (Vector3 c : cells)
    s += " (" + std::to_string(int(c.x)) + "," + std::to_string(int(c.y)) + "," + std::to_string(int(c.z)) +
         ")";
  return s;
}

// A plane at c sends coordinate v to 2c - v. Voxels are centred on whole numbers, so a whole c
// runs through voxel centres and a half c runs between voxels; both give whole image cells.
TEST(Symmetry, EveryDrawingToolActsOnTheMirrorImagesInOneStep) {
  // A 7 x 4 x 7 block; its bounds' middle is (0, 1.5, 0).
  const std::vector<Box> block = {{{-3, 0, -3}, {3, 3, 3}}};
  // Two-voxel pillars at x = +-4, z = +-1, apart from each other.
  const std::vector<Box> pillars = {
      {{4, 0, 1}, {4, 1, 1}}, {{-4, 0, 1}, {-4, 1, 1}}, {{4, 0, -1}, {4, 1, -1}}, {{-4, 0, -1}, {-4, 1, -1}}};
  // Columns at x = +-4: grey foot, red above; one blue voxel beside the far column's red.
  const std::vector<Box> columns = {{{4, 0, 1}, {4, 0, 1}},
                                    {{4, 1, 1}, {4, 2, 1}, kRed},
                                    {{-4, 0, 1}, {-4, 0, 1}},
                                    {{-4, 1, 1}, {-4, 2, 1}, kRed},
                                    {{-5, 2, 1}, {-5, 2, 1}, kBlue}};
  // The same with the far column blue above its foot, joined to the blue voxel.
  const std::vector<Box> mixed = {{{4, 0, 1}, {4, 0, 1}},
                                  {{4, 1, 1}, {4, 2, 1}, kRed},
                                  {{-4, 0, 1}, {-4, 0, 1}},
                                  {{-4, 1, 1}, {-4, 2, 1}, kBlue},
                                  {{-5, 2, 1}, {-5, 2, 1}, kBlue}};
  struct Touch {
    Vector3 voxel, normal;
  };
  // On the block's top layer, so Add fills the cell in front of the face, (2, 4, 1), while Remove
  // and Paint act on (2, 3, 1) itself.
  const Touch top{{2, 3, 1}, kUp};
  // Fill takes the cells in front of the touched faces as corners: (2, 4, 1) and (3, 4, 2) span a
  // layer of 2 x 1 x 2 cells.
  const std::vector<Touch> fillCorners = {top, {{3, 3, 2}, kUp}};
  // Unfill takes the touched voxels themselves as corners, here x 2..3, y 2..3, z 1..2. The second
  // voxel lies under the top layer, so it is touched on its open +x side.
  const std::vector<Touch> unfillCorners = {top, {{3, 2, 2}, kRightN}};
  struct Case {
    const char* name;
    Tool tool;
    // Letters out of x, y and z; an empty string leaves all planes off.
    const char* axes;  // which planes are on
    Vector3 centre;
    // Refers to one of the lists above, which must outlive the cases.
    const std::vector<Box>& model;
    std::vector<Touch> touches;
    // The complete set of cells that may differ afterwards: a missing cell fails the case just as
    // an extra one does.
    std::vector<Box> changed;
  };
  const Vector3 mid{0, 1.5f, 0};
  // Some images worked out: with x at 0.5, cell 2 goes to 2 * 0.5 - 2 = -1; with y at 1.5, cell 4
  // goes to -1. With x at 2 the cell is its own image, and with x at 2.5 the fill box 2..3 maps
  // onto itself, so one box changes. Three planes give 2 * 2 * 2 = 8 cells. For the bucket with x
  // at 0.5, pillar x = 4 goes to -3, where no voxel stands, so just the touched pillar changes.
  const Case cases[] = {
      {"Add, no plane", kAdd, "", mid, block, {top}, {{{2, 4, 1}, {2, 4, 1}}}},
      {"Add, x on voxel centres",
       kAdd,
       "x",
       mid,
       block,
       {top},
       {{{2, 4, 1}, {2, 4, 1}}, {{-2, 4, 1}, {-2, 4, 1}}}},
      {"Add, x between voxels",
       kAdd,
       "x",
       {0.5f, 0, 0},
       block,
       {top},
       {{{2, 4, 1}, {2, 4, 1}}, {{-1, 4, 1}, {-1, 4, 1}}}},
      {"Add, y between voxels",
       kAdd,
       "y",
       mid,
       block,
       {top},
       {{{2, 4, 1}, {2, 4, 1}}, {{2, -1, 1}, {2, -1, 1}}}},
      {"Add, z on voxel centres",
       kAdd,
       "z",
       mid,
       block,
       {top},
       {{{2, 4, 1}, {2, 4, 1}}, {{2, 4, -1}, {2, 4, -1}}}},
      {"Add, x through the cell itself", kAdd, "x", {2, 0, 0}, block, {top}, {{{2, 4, 1}, {2, 4, 1}}}},
      {"Add, x y z",
       kAdd,
       "xyz",
       mid,
       block,
       {top},
       {{{2, 4, 1}, {2, 4, 1}},
        {{-2, 4, 1}, {-2, 4, 1}},
        {{2, -1, 1}, {2, -1, 1}},
        {{-2, -1, 1}, {-2, -1, 1}},
        {{2, 4, -1}, {2, 4, -1}},
        {{-2, 4, -1}, {-2, 4, -1}},
        {{2, -1, -1}, {2, -1, -1}},
        {{-2, -1, -1}, {-2, -1, -1}}}},
      {"Remove, x on voxel centres",
       kRemove,
       "x",
       mid,
       block,
       {top},
       {{{2, 3, 1}, {2, 3, 1}}, {{-2, 3, 1}, {-2, 3, 1}}}},
      {"Remove, x between voxels",
       kRemove,
       "x",
       {-0.5f, 0, 0},
       block,
       {top},
       {{{2, 3, 1}, {2, 3, 1}}, {{-3, 3, 1}, {-3, 3, 1}}}},
      {"Remove, y between voxels",
       kRemove,
       "y",
       mid,
       block,
       {top},
       {{{2, 3, 1}, {2, 3, 1}}, {{2, 0, 1}, {2, 0, 1}}}},
      {"Remove, z between voxels",
       kRemove,
       "z",
       {0, 0, 0.5f},
       block,
       {top},
       {{{2, 3, 1}, {2, 3, 1}}, {{2, 3, 0}, {2, 3, 0}}}},
      {"Paint, x", kPaint, "x", mid, block, {top}, {{{2, 3, 1}, {2, 3, 1}}, {{-2, 3, 1}, {-2, 3, 1}}}},
      {"Paint, x and z",
       kPaint,
       "xz",
       mid,
       block,
       {top},
       {{{2, 3, 1}, {2, 3, 1}},
        {{-2, 3, 1}, {-2, 3, 1}},
        {{2, 3, -1}, {2, 3, -1}},
        {{-2, 3, -1}, {-2, 3, -1}}}},
      {"Fill, x on voxel centres",
       kFill,
       "x",
       mid,
       block,
       fillCorners,
       {{{2, 4, 1}, {3, 4, 2}}, {{-3, 4, 1}, {-2, 4, 2}}}},
      {"Fill, x between voxels",
       kFill,
       "x",
       {0.5f, 0, 0},
       block,
       fillCorners,
       {{{2, 4, 1}, {3, 4, 2}}, {{-2, 4, 1}, {-1, 4, 2}}}},
      {"Fill, y between voxels",
       kFill,
       "y",
       mid,
       block,
       fillCorners,
       {{{2, 4, 1}, {3, 4, 2}}, {{2, -1, 1}, {3, -1, 2}}}},
      {"Fill, x through the box's middle",
       kFill,
       "x",
       {2.5f, 0, 0},
       block,
       fillCorners,
       {{{2, 4, 1}, {3, 4, 2}}}},
      {"Unfill, x",
       kUnfill,
       "x",
       mid,
       block,
       unfillCorners,
       {{{2, 2, 1}, {3, 3, 2}}, {{-3, 2, 1}, {-2, 3, 2}}}},
      {"Unfill, z",
       kUnfill,
       "z",
       mid,
       block,
       unfillCorners,
       {{{2, 2, 1}, {3, 3, 2}}, {{2, 2, -2}, {3, 3, -1}}}},
      {"Bucket, no plane", kBucket, "", {0, 0, 0}, pillars, {{{4, 1, 1}, kUp}}, {{{4, 0, 1}, {4, 1, 1}}}},
      {"Bucket, x",
       kBucket,
       "x",
       {0, 0, 0},
       pillars,
       {{{4, 1, 1}, kUp}},
       {{{4, 0, 1}, {4, 1, 1}}, {{-4, 0, 1}, {-4, 1, 1}}}},
      {"Bucket, z",
       kBucket,
       "z",
       {0, 0, 0},
       pillars,
       {{{4, 1, 1}, kUp}},
       {{{4, 0, 1}, {4, 1, 1}}, {{4, 0, -1}, {4, 1, -1}}}},
      {"Bucket, x and z",
       kBucket,
       "xz",
       {0, 0, 0},
       pillars,
       {{{4, 1, 1}, kUp}},
       {{{4, 0, 1}, {4, 1, 1}},
        {{-4, 0, 1}, {-4, 1, 1}},
        {{4, 0, -1}, {4, 1, -1}},
        {{-4, 0, -1}, {-4, 1, -1}}}},
      {"Bucket, x between voxels: the image cell is empty",
       kBucket,
       "x",
       {0.5f, 0, 0},
       pillars,
       {{{4, 1, 1}, kUp}},
       {{{4, 0, 1}, {4, 1, 1}}}},
      {"By colour, x",
       kBucketByColor,
       "x",
       {0, 0, 0},
       columns,
       {{{4, 2, 1}, kUp}},
       {{{4, 1, 1}, {4, 2, 1}}, {{-4, 1, 1}, {-4, 2, 1}}}},
      {"By colour, x: the feet alone",
       kBucketByColor,
       "x",
       {0, 0, 0},
       columns,
       {{{4, 0, 1}, kRightN}},
       {{{4, 0, 1}, {4, 0, 1}}, {{-4, 0, 1}, {-4, 0, 1}}}},
      {"By colour, x: each image floods through its own colour",
       kBucketByColor,
       "x",
       {0, 0, 0},
       mixed,
       {{{4, 2, 1}, kUp}},
       {{{4, 1, 1}, {4, 2, 1}}, {{-4, 1, 1}, {-4, 2, 1}}, {{-5, 2, 1}, {-5, 2, 1}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each case, so no planes, model or undo steps carry over.
    EditingWorld w(true);
    for (const Box& b : c.model) w.Box(b.lo, b.hi, b.color);
    // Must differ from the colours in the model, or a painted voxel would look unchanged to
    // Changed.
    w.color = {0.1f, 0.9f, 0.3f, 1};
    // 'x', 'y' and 'z' become axes 0, 1 and 2.
    for (char axis : std::string(c.axes)) w.ui.symmetry->SetAxis(axis - 'x', true);
    // Must follow the loop above: switching on the first axis moves the centre to the model's
    // middle and would overwrite this one.
    w.ui.symmetry->SetCentre(c.centre);
    w.ui.toolSelection->SetTool(c.tool);
    const ModelState before = w.State();
    const Cells cellsBefore = CellsOf(w.b());
    // The baseline for the count below, so that it covers the taps alone.
    const int steps = w.memory->index;
    // Fill and Unfill need both taps to complete their box, and the two together must still make
    // one step.
    for (const Touch& t : c.touches) w.Tap(w.AimAtFace(t.voxel, t.normal));
    const std::vector<Vector3> changed = Changed(cellsBefore, CellsOf(w.b())), expected = Expand(c.changed);
    EXPECT_EQ(changed, expected) << "changed:" << Show(changed) << "\nexpected:" << Show(expected);
    EXPECT_EQ(w.memory->index, steps + 1) << "one undo step";
    // A single undo has to take back the touched cells and their images together, down to voxel
    // order, flags and mesh sizes.
    w.memory->Undo();
    EXPECT_EQ(w.State(), before);
  }
}

TEST(Symmetry, TheCentreStartsInTheModelsMiddleAndStepsByHalves) {
  EditingWorld w(true);
  Symmetry& s = *w.ui.symmetry;
  // With nothing to measure, the centre falls to the origin. The axis goes off again so that the
  // next one switched on counts as the first and measures the new box.
  s.SetAxis(0, true);
  EXPECT_EQ(s.centre(), Vector3::Zero()) << "an empty model";
  s.SetAxis(0, false);
  w.Box({1, 0, -2}, {4, 2, 5}, kGrey);
  s.SetAxis(1, true);
  // The middle of the bounds: (1 + 4) / 2, (0 + 2) / 2 and (-2 + 5) / 2.
  EXPECT_EQ(s.centre(), Vector3(2.5f, 1, 1.5f));
  // The second argument counts half voxels: x goes 2.5 - 0.5 = 2 and z goes 1.5 + 3 * 0.5 = 3.
  // Both axes are off here, so stepping doesn't depend on a plane being on.
  s.StepCentre(0, -1);
  s.StepCentre(2, 3);
  EXPECT_EQ(s.centre(), Vector3(2, 1, 3));
  // Stretches the bounds to x 1..30, whose middle is 15.5, so a centre measured anew would show in
  // the next check.
  w.b().AddVoxel({30, 0, 0}, true);
  s.SetAxis(2, true);
  EXPECT_EQ(s.centre(), Vector3(2, 1, 3)) << "a second axis keeps the centre";
  // Each coordinate goes to the nearest half: -0.74 is nearer to -0.5 than to -1, and 7.76 nearer
  // to 8 than to 7.5.
  s.SetCentre({0.3f, -0.74f, 7.76f});
  EXPECT_EQ(s.centre(), Vector3(0.5f, -0.5f, 8));
  // Axes y and z are on, x is off. The y image is 2 * -0.5 - 1 = -2 and the z image 2 * 8 - 1 =
  // 15. The comparison also fixes the order, with the cell itself first.
  EXPECT_EQ(s.Images({1, 1, 1}), (std::vector<Vector3>{{1, 1, 1}, {1, -2, 1}, {1, 1, 15}, {1, -2, 15}}));
}

// The tool bar's toggles and Alt+X / Y / Z switch the planes; the grids and the centre's
// panel show while an axis is on.
TEST(Symmetry, TogglesKeysAndGridsFollowTheAxes) {
  EditingWorld w(true);
  Symmetry& s = *w.ui.symmetry;
  Input& input = w.engine.input();
  auto frame = [&] { w.engine.Frame(1.0f / 60); };
  w.ui.mirrorButtons[1]->PointerUp.Invoke();
  frame();
  EXPECT_TRUE(s.on(1));
  EXPECT_TRUE(s.lamps[1]->isActive);
  EXPECT_TRUE(w.ui.mirrorPanel->activeSelf());
  GameObject* plane = s.planes[1];
  ASSERT_TRUE(plane->activeSelf());
  const Mesh& grid = *plane->GetComponent<MeshFilter>()->mesh;
  // The model is empty, so the centre is the origin and the y plane lies at height 0.
  for (Vector3 v : grid.vertices) EXPECT_NEAR(v.y, 0, 0.01f) << "the y plane through the centre";
  EXPECT_FALSE(s.planes[0]->activeSelf());

  input.SetKey(KeyCode::X, true);
  frame();
  EXPECT_FALSE(s.on(0)) << "X alone is no shortcut";
  // X is let go for a frame, so that the press with Alt below is a new one.
  input.SetKey(KeyCode::X, false);
  frame();
  input.SetKey(KeyCode::LeftAlt, true);
  input.SetKey(KeyCode::X, true);
  frame();
  EXPECT_TRUE(s.on(0));
  // Alt stays down while X gives way to Y. The y plane was switched on by its button, so this
  // shows the key switching off what the button switched on.
  input.SetKey(KeyCode::X, false);
  input.SetKey(KeyCode::Y, true);
  frame();
  EXPECT_FALSE(s.on(1));
  input.SetKey(KeyCode::LeftAlt, false);
  input.SetKey(KeyCode::Y, false);
  frame();
  // x must have stayed on through the Y press and the release of Alt.
  EXPECT_TRUE(s.planes[0]->activeSelf());
  EXPECT_FALSE(s.planes[1]->activeSelf());
  EXPECT_FALSE(s.lamps[1]->isActive);
  // The reverse of the Y case: the button switches off the axis that the key switched on. It was
  // the last one on, so the panel goes too.
  w.ui.mirrorButtons[0]->PointerUp.Invoke();
  frame();
  EXPECT_FALSE(s.any());
  EXPECT_FALSE(w.ui.mirrorPanel->activeSelf());
}

}  // namespace
}  // namespace vw
