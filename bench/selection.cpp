// Speed of selecting a million voxels (a 100 x 100 x 100 block) by box and by colour, and of
// the actions on all of them selected, each through the editing scene's own interface and
// counted up to the end of the frame that follows (the outline and the handles built again),
// and of their undo; then the frames of a handle drag of 100k voxels: the lift, the frames
// while they follow the pointer, and the release.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/EditingWorld.h"
#include "tools/SelectionActions.h"
#include "tools/ToolSelection.h"

namespace vw {
namespace {

using test::EditingWorld;

constexpr int kSelectTool = 8;
constexpr float kStep = 1.0f / 60;
const Color kRed{1, 0, 0, 1};

struct Scene1M {
  // A block of side `side` (height `height`) from the origin, every voxel selected.
  explicit Scene1M(float side = 100, float height = 100) {
    w.color = kRed;
    w.builder->AddVoxels({0, 0, 0}, {side - 1, height - 1, side - 1});
    w.ui.selection->SelectAll();
    w.engine.Frame(kStep);
  }
  SelectionActions& actions() { return *w.ui.selection; }
  EditingWorld w{true};
};

using Action = std::function<void(Scene1M&)>;
// What the model must hold after the action, or the run is reported as wrong.
using Check = std::function<bool(Scene1M&)>;

// Times `act` (with `timeUndo` false) or the undo of its step.
void RunAction(benchmark::State& state, const Action& prepare, const Action& act, const Check& done,
               bool timeUndo) {
  double selected = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto s = std::make_unique<Scene1M>();
    if (prepare) prepare(*s);
    selected = static_cast<double>(s->actions().selection().size());
    const int before = s->w.builder->VoxelCount();
    if (timeUndo) {
      act(*s);
      s->w.engine.Frame(kStep);
    }
    state.ResumeTiming();
    if (timeUndo)
      s->w.memory->Undo();
    else
      act(*s);
    s->w.engine.Frame(kStep);
    state.PauseTiming();
    selected = std::max(selected, static_cast<double>(s->actions().selection().size()));
    if (timeUndo ? s->w.builder->VoxelCount() != before : !done(*s)) {
      state.SkipWithError("wrong model");
      break;
    }
    s.reset();
    state.ResumeTiming();
  }
  state.counters["selected"] = selected;
}

const Vector3 kCentre{50, 50, 50};

struct Case {
  const char* name;
  Action prepare;
  Action act;
  Check done;
  bool undoable = true;  // a selection alone is no undo step
};

const Case kCases[] = {
    {"SelectBox", [](Scene1M& s) { s.actions().ClearSelection(); },
     [](Scene1M& s) {
       s.actions().Select(test::BoxCells({0, 0, 0}, {99, 99, 99}), SelectionActions::Mode::kReplace);
     },
     [](Scene1M& s) { return s.actions().selection().size() == 1000000; }, false},
    {"SelectByColour", [](Scene1M& s) { s.actions().ClearSelection(); },
     [](Scene1M& s) {
       s.actions().Select(s.w.builder->FloodRegion(kCentre, true), SelectionActions::Mode::kReplace);
     },
     [](Scene1M& s) { return s.actions().selection().size() == 1000000; }, false},
    {"Delete", nullptr, [](Scene1M& s) { s.actions().Delete(); },
     [](Scene1M& s) { return s.w.builder->VoxelCount() == 0; }},
    {"Move", nullptr,
     [](Scene1M& s) {
       s.actions().Move({1, 0, 0});
     },
     [](Scene1M& s) {
       return s.w.builder->HasVoxel({100, 0, 0}) && !s.w.builder->HasVoxel({0, 0, 0});
     }},
    {"RotateY",
     [](Scene1M& s) {
       s.w.builder->RemoveVoxel({99, 99, 99});
     },
     [](Scene1M& s) { s.actions().Rotate(1); },
     [](Scene1M& s) {
       return !s.w.builder->HasVoxel({99, 99, 0}) && s.w.builder->HasVoxel({99, 99, 99});
     }},
    {"FlipX",
     [](Scene1M& s) {
       s.w.builder->RemoveVoxel({99, 99, 99});
     },
     [](Scene1M& s) { s.actions().Flip(0); },
     [](Scene1M& s) {
       return !s.w.builder->HasVoxel({0, 99, 99}) && s.w.builder->HasVoxel({99, 99, 99});
     }},
    {"Paint", nullptr, [](Scene1M& s) { s.actions().PaintAll(); },
     [](Scene1M& s) { return s.w.builder->GetVoxel(kCentre)->color == kRed; }},
    // Half the box holds voxels: the other half is filled.
    {"FillBox",
     [](Scene1M& s) {
       s.w.builder->RemoveVoxels({0, 50, 0}, {99, 99, 99});
       s.w.builder->AddVoxel({99, 99, 99}, true);
       s.actions().SelectAll();
     },
     [](Scene1M& s) { s.actions().FillBox(); },
     [](Scene1M& s) { return s.w.builder->VoxelCount() == 1000000; }},
    // Copied, pasted beside the block and placed: a million new voxels.
    {"CopyPastePlace", nullptr,
     [](Scene1M& s) {
       s.actions().Copy();
       s.actions().PasteAt({250, 0, 50});
       s.actions().Place();
     },
     [](Scene1M& s) { return s.w.builder->VoxelCount() == 2000000; }},
};

void RegisterActions() {
  for (const Case& c : kCases)
    for (bool undo : {false, true}) {
      if (undo && !c.undoable) continue;
      const std::string name = std::string("BM_Selection1M/") + c.name + (undo ? "/Undo" : "");
      benchmark::RegisterBenchmark(
          name.c_str(),
          [&c, undo](benchmark::State& state) { RunAction(state, c.prepare, c.act, c.done, undo); })
          ->Unit(benchmark::kMillisecond)
          ->Iterations(3);
    }
}

// A 100 x 10 x 100 block (100k voxels) selected with the Select tool, seen from the front,
// dragged by its up handle.
struct DragScene {
  DragScene() : s(100, 10) {
    s.w.ui.toolSelection->SetTool(kSelectTool);
    s.w.Look({50, 40, -40}, {50, 5, 50});
    s.w.engine.Frame(kStep);
    Vector3 centre, half;
    s.actions().HandleFrame(centre, half);
    const Vector3 grip = centre + Vector3(0, half.y + SelectionActions::kHandleLength * 0.5f, 0);
    press = Screen(grip);
    // One voxel of y on the screen where the drag measures it.
    step = Screen(centre + Vector3(0, 1, 0)) - Screen(centre);
  }
  Vector2 Screen(Vector3 p) const {
    const Vector3 q = s.w.camera->WorldToScreenPoint(p);
    return Vector2(q.x, q.y);
  }
  bool Begin() { return s.actions().BeginHandleDrag(press); }
  Scene1M s;
  Vector2 press, step;
};

void BM_HandleDragLift100k(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto d = std::make_unique<DragScene>();
    state.ResumeTiming();
    const bool began = d->Begin();
    d->s.actions().HandleDrag(d->press + d->step * 1.5f);
    d->s.w.engine.Frame(kStep);
    state.PauseTiming();
    if (!began || !d->s.actions().isFloating()) {
      state.SkipWithError("no drag");
      break;
    }
    d.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HandleDragLift100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// The frames while the lifted voxels follow the pointer back and forth by whole voxels.
void BM_HandleDragFrame100k(benchmark::State& state) {
  DragScene d;
  if (!d.Begin()) {
    state.SkipWithError("no handle under the press");
    return;
  }
  int i = 0, moved = 0;
  for (auto _ : state) {
    d.s.actions().HandleDrag(d.press + d.step * static_cast<float>(1 + (i++ % 8)));
    d.s.w.engine.Frame(kStep);
    Vector3 centre, half;
    d.s.actions().HandleFrame(centre, half);
    moved += centre.y != 4.5f;
  }
  if (d.s.w.builder->VoxelCount() != 100000) state.SkipWithError("the drag changed the model");
  state.counters["frames_moved"] = moved;
}
BENCHMARK(BM_HandleDragFrame100k)->Unit(benchmark::kMillisecond);

void BM_HandleDragRelease100k(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto d = std::make_unique<DragScene>();
    d->Begin();
    d->s.actions().HandleDrag(d->press + d->step * 3.5f);
    d->s.w.engine.Frame(kStep);
    state.ResumeTiming();
    d->s.actions().EndHandleDrag(true);
    d->s.w.engine.Frame(kStep);
    state.PauseTiming();
    if (d->s.w.builder->HasVoxel({0, 0, 0}) || d->s.w.builder->VoxelCount() != 100000) {
      state.SkipWithError("not moved");
      break;
    }
    d.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HandleDragRelease100k)->Unit(benchmark::kMillisecond)->Iterations(3);

[[maybe_unused]] const int kRegistered = (RegisterActions(), 0);

}  // namespace
}  // namespace vw
