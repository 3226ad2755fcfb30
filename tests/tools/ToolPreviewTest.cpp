// What the tools would act on under the pointer, and the preview that shows it: aiming never
// edits, and the preview follows the hovering mouse, or a finger while it is down.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "shell/UIButton.h"
#include "tools/BoxTool.h"
#include "tools/EditingWorld.h"
#include "tools/Fill.h"
#include "tools/ToolPreview.h"
#include "tools/ToolSelection.h"
#include "tools/Unfill.h"

namespace vw {
namespace {

using test::EditingWorld;
using test::ModelState;
using Kind = ToolTarget::Kind;
using Effect = ToolTarget::Effect;

enum Tool { kAdd, kRemove, kPaint, kPipette, kFill, kUnfill, kBucket, kBucketByColor };

// The camera above and in front of a voxel at the origin, and the touches that land on its
// top face, on the cell behind it and on nothing at all.
struct Stage {
  EditingWorld w{true};
  Vector3 top, far, nothing;
  Stage() {
    w.b().AddVoxel({0, 0, 0}, true);
    w.b().AddVoxel({3, 0, 2}, true);
    w.Look({-4, 9, -7}, {1, 0, 1});
    top = w.TouchAt({0.1f, 0.5f, 0.2f});
    far = w.TouchAt({3.1f, 0.5f, 2.2f});
    nothing = w.TouchAt({0, 30, 40});
  }
  void Select(Tool t) { w.ui.toolSelection->SetTool(t); }
  // One step of the scene, in which the preview looks again.
  void Frame() { w.engine.Frame(1.0f / 60); }
  ToolTarget Aim(Tool t, Vector3 touch) {
    return dynamic_cast<IToolAim*>(w.ui.toolSelection->tools[static_cast<size_t>(t)])->Aim(touch);
  }
  const ToolPreview& preview() const { return *w.ui.preview; }
  Color ColorOf(GameObject* o) const { return o->GetComponent<MeshRenderer>()->material()->color; }
};

// The preview's shapes face out, as the voxels do, so that culling keeps their outsides.
TEST(ToolPreviewTest, ShapesAreWoundOutward) {
  for (const auto& mesh : {ToolPreview::CubeMesh(1), ToolPreview::OutlineMesh({3, 1, 2}, 0.1f)}) {
    const auto& t = mesh->GetTriangles();
    ASSERT_FALSE(t.empty());
    for (size_t i = 0; i < t.size(); i += 3) {
      const Vector3 a = mesh->vertices[t[i]], b = mesh->vertices[t[i + 1]], c = mesh->vertices[t[i + 2]];
      EXPECT_GT(Vector3::Dot(Vector3::Cross(b - a, c - a), mesh->normals[t[i]]), 0) << "triangle " << i / 3;
    }
  }
  EXPECT_EQ(ToolPreview::CubeMesh(1)->GetBounds().Size(), Vector3(1, 1, 1));
  EXPECT_NEAR(ToolPreview::OutlineMesh({3, 1, 2}, 0.1f)->GetBounds().Size().x, 3.1f, 1e-5f);
}

TEST(ToolAim, NamesWhatATouchWouldActOnAndChangesNothing) {
  struct Case {
    const char* name;
    Tool tool;
    bool cornerFirst;  // a box corner placed on the top face's cell beforehand
    Kind kind;
    Effect effect;
    Vector3 cell, to;  // kCell: the cell; kBox: `cell` is the first corner and `to` the other
  };
  const Case cases[] = {
      {"Add: the cell in front", kAdd, false, Kind::kCell, Effect::kAdd, {0, 1, 0}, {}},
      {"Remove: the touched voxel", kRemove, false, Kind::kCell, Effect::kRemove, {0, 0, 0}, {}},
      {"Paint", kPaint, false, Kind::kCell, Effect::kPaint, {0, 0, 0}, {}},
      {"Pipette, with the picker shown", kPipette, false, Kind::kCell, Effect::kPick, {0, 0, 0}, {}},
      {"Bucket", kBucket, false, Kind::kCell, Effect::kPaint, {0, 0, 0}, {}},
      {"By colour", kBucketByColor, false, Kind::kCell, Effect::kPaint, {0, 0, 0}, {}},
      {"Fill's first corner", kFill, false, Kind::kCell, Effect::kAdd, {0, 1, 0}, {}},
      {"Unfill's first corner", kUnfill, false, Kind::kCell, Effect::kRemove, {0, 1, 0}, {}},
      {"Fill's box", kFill, true, Kind::kBox, Effect::kAdd, {0, 1, 0}, {3, 1, 2}},
      {"Unfill's box", kUnfill, true, Kind::kBox, Effect::kRemove, {0, 1, 0}, {3, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage s;
    s.Select(c.tool);
    s.Frame();
    if (c.cornerFirst) s.w.Tap(s.top);
    const ModelState before = s.w.State();
    const int step = s.w.memory->index;
    const auto* box = dynamic_cast<BoxTool*>(s.w.ui.toolSelection->tools[static_cast<size_t>(c.tool)]);
    const bool corner = box && box->cornerPlaced;
    const ToolTarget t = s.Aim(c.tool, c.kind == Kind::kBox ? s.far : s.top);
    EXPECT_EQ(t.kind, c.kind);
    EXPECT_EQ(t.effect, c.effect);
    if (c.kind == Kind::kCell) {
      EXPECT_EQ(t.cell, c.cell);
    } else {
      EXPECT_EQ(t.from, c.cell);
      EXPECT_EQ(t.to, c.to);
    }
    EXPECT_EQ(s.Aim(c.tool, s.nothing).kind, Kind::kNone) << "a ray that meets nothing";
    EXPECT_EQ(s.w.State(), before);
    EXPECT_EQ(s.w.memory->index, step);
    EXPECT_EQ(s.w.memory->RedoCount(), 0u);
    if (box) {
      EXPECT_EQ(box->cornerPlaced, corner);
    }
  }
}

TEST(ToolAim, ToolsOnVoxelsAimAtNothingOffThem) {
  Stage s;
  s.w.ui.pickerPanel->SetActive(false);
  EXPECT_EQ(s.Aim(kPipette, s.top).kind, Kind::kNone) << "the picker is hidden";
  s.w.ui.pickerPanel->SetActive(true);
  s.w.b().RemoveVoxel({0, 0, 0});
  s.w.b().AddVoxel({0, -1, 0}, true);  // now the ray meets the top of (0, -1, 0)
  EXPECT_EQ(s.Aim(kRemove, s.w.TouchAt({0, -0.5f, 0})).cell, Vector3(0, -1, 0));
}

// The hovering mouse shows the tool's target in the tool's look; moving off the view or
// leaving the window hides it, and none of it edits.
TEST(ToolPreviewTest, FollowsTheHoveringMouseInEachToolsLook) {
  Stage s;
  s.w.color = Color(0.1f, 0.3f, 0.9f, 1);
  const ToolPreview& p = s.preview();
  const ModelState before = s.w.State();
  auto hover = [&](Vector3 touch) {
    s.w.events->PointerMove(-1, {touch.x, touch.y});
    s.Frame();
  };
  struct Case {
    const char* name;
    Tool tool;
    bool ghost;
    Vector3 outlineAt;
    Color color;
  };
  const Case cases[] = {
      {"Add: a ghost where the voxel would go", kAdd, true, {0, 1, 0}, p.addColor},
      {"Remove: the voxel in red", kRemove, false, {0, 0, 0}, p.removeColor},
      {"Paint: the voxel in the drawing colour", kPaint, false, {0, 0, 0}, s.w.color},
      {"Pipette", kPipette, false, {0, 0, 0}, p.pickColor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s.Select(c.tool);
    hover(s.top);
    ASSERT_EQ(p.shown().kind, Kind::kCell);
    EXPECT_TRUE(p.outline->activeSelf());
    EXPECT_EQ(p.outline->transform().position(), c.outlineAt);
    EXPECT_EQ(s.ColorOf(p.outline), c.color);
    EXPECT_EQ(p.ghost->activeSelf(), c.ghost);
    if (c.ghost) {
      EXPECT_EQ(p.ghost->transform().position(), c.outlineAt);
      EXPECT_LT(s.ColorOf(p.ghost).a, 1);
    }
    EXPECT_FALSE(p.box->activeSelf());
    hover(s.nothing);
    EXPECT_EQ(p.shown().kind, Kind::kNone);
    EXPECT_FALSE(p.outline->activeSelf() || p.ghost->activeSelf() || p.box->activeSelf());
  }
  hover(s.top);
  EXPECT_TRUE(p.outline->activeSelf());
  s.w.events->PointerExit(-1);
  s.Frame();
  EXPECT_FALSE(p.outline->activeSelf()) << "the pointer left the window";
  // Over a widget the view is not hovered.
  hover(s.top);
  const Rect bar = s.w.ui.toolButtons[kAdd]->gameObject().GetComponent<RectTransform>()->rect();
  s.w.events->PointerMove(-1, bar.center());
  s.Frame();
  EXPECT_FALSE(p.outline->activeSelf());
  EXPECT_EQ(s.w.State(), before);
  EXPECT_FALSE(s.w.memory->CanUndo());
}

// After a box tool's first corner the box runs from it to the cell under the mouse, or under
// a finger while it is down; a finger takes the second corner where it lifts.
TEST(ToolPreviewTest, ShowsTheBoxToTheMouseOrTheFinger) {
  Stage s;
  const ToolPreview& p = s.preview();
  s.Select(kFill);
  s.Frame();
  // The first corner, (0, 1, 0), by mouse: taken on the press, and its release takes nothing.
  s.w.events->PointerDown(-1, {s.top.x, s.top.y});
  s.w.events->PointerUp(-1, {s.top.x, s.top.y});
  ASSERT_TRUE(s.w.ui.fill->cornerPlaced);
  const ModelState before = s.w.State();
  auto expectBox = [&](Vector3 to) {
    ASSERT_EQ(p.shown().kind, Kind::kBox);
    EXPECT_EQ(p.shown().to, to);
    EXPECT_TRUE(p.box->activeSelf());
    const Vector3 centre = (Vector3(0, 1, 0) + to) * 0.5f;
    EXPECT_EQ(p.box->transform().position(), centre);
    EXPECT_NEAR(p.box->transform().localScale.x, std::fabs(to.x) + 1, 0.05f);
    EXPECT_NEAR(p.box->transform().localScale.z, std::fabs(to.z) + 1, 0.05f);
    EXPECT_LT(s.ColorOf(p.box).a, 1);
    const Bounds edges = p.outline->GetComponent<MeshFilter>()->mesh->GetBounds();
    EXPECT_NEAR(edges.Size().x, std::fabs(to.x) + 1 + ToolPreview::kOutlineWidth, 1e-4f);
  };
  s.w.events->PointerMove(-1, {s.far.x, s.far.y});
  s.Frame();
  expectBox({3, 1, 2});
  EXPECT_EQ(s.w.State(), before);

  // A finger: down on the voxel's top, slid to the far voxel, the box follows; lifting takes it.
  s.w.events->PointerExit(-1);
  s.w.events->PointerDown(0, {s.top.x, s.top.y});
  s.Frame();
  expectBox({0, 1, 0});
  s.w.events->PointerMove(0, {s.far.x, s.far.y});
  s.Frame();
  expectBox({3, 1, 2});
  EXPECT_EQ(s.w.State(), before) << "nothing until the finger lifts";
  s.w.events->PointerUp(0, {s.far.x, s.far.y});
  s.Frame();
  EXPECT_EQ(s.w.b().VoxelCount(), 2 + 4 * 3);
  EXPECT_FALSE(p.box->activeSelf()) << "the finger has left";
  EXPECT_FALSE(s.w.ui.fill->cornerPlaced);
}

// A finger's second corner that turns into a two-finger gesture (its press cancelled) takes
// nothing; the corner stays for the next touch.
TEST(ToolPreviewTest, ACancelledFingerTakesNoCorner) {
  Stage s;
  s.Select(kUnfill);
  s.Frame();
  s.w.Tap(s.top);
  const ModelState before = s.w.State();
  s.w.events->PointerDown(0, {s.far.x, s.far.y});
  s.w.events->CancelPointer(0);
  EXPECT_EQ(s.w.State(), before);
  EXPECT_TRUE(s.w.ui.unfill->cornerPlaced);
  s.w.Tap(s.far);
  EXPECT_FALSE(s.w.ui.unfill->cornerPlaced);
}

}  // namespace
}  // namespace vw
