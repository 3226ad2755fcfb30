// Speed of the editing operations on large models: box fills of 100^3, 128^3 and 256^3 cells
// on an empty world and the unfill of the first, floods over such boxes, undo and redo of the
// fill, all recorded by the undo history as the tools record them; and the history's memory.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/Rendering.h"
#include "undo/Memory.h"
#include "world/MeshBuilder.h"

namespace vw {
namespace {

struct World {
  World() {
    engine.RegisterScene(1, "Editing", [this](Scene& s) {
      auto& object = s.CreateGameObject("World");
      builder = &object.AddComponent<MeshBuilder>();
      builder->voxelMaterial = std::make_shared<Material>("Voxel");
      memory = &object.AddComponent<Memory>();
      memory->Follow(*builder);
    });
    engine.LoadScene(1);
  }
  Engine engine;
  MeshBuilder* builder = nullptr;
  Memory* memory = nullptr;
};

const Vector3 kLow{0, 0, 0}, kHigh{99, 99, 99};

// The box 0..side-1 on every axis.
void Fill(World& w, int side = 100) {
  const float hi = static_cast<float>(side - 1);
  Memory::Edit edit(*w.builder, w.memory);
  w.builder->AddVoxels(kLow, Vector3(hi, hi, hi));
}

// A fill of a box of the given side on an empty world, with its meshes and its undo step.
void BM_Fill(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  double historyBytes = 0, voxels = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<World>();
    state.ResumeTiming();
    Fill(*w, side);
    state.PauseTiming();
    voxels = w->builder->VoxelCount();
    historyBytes = static_cast<double>(w->memory->MemoryBytes());
    w.reset();
    state.ResumeTiming();
  }
  state.counters["voxels"] = voxels;
  state.counters["history_MB"] = historyBytes / 1e6;
  state.counters["history_B_per_voxel"] = historyBytes / voxels;
}
BENCHMARK(BM_Fill)->Arg(100)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Unfill100(benchmark::State& state) {
  double historyBytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<World>();
    Fill(*w);
    state.ResumeTiming();
    {
      Memory::Edit edit(*w->builder, w->memory);
      w->builder->RemoveVoxels(kHigh, kLow);
    }
    state.PauseTiming();
    if (w->builder->VoxelCount() != 0) state.SkipWithError("voxels left");
    historyBytes = static_cast<double>(w->memory->MemoryBytes());
    w.reset();
    state.ResumeTiming();
  }
  state.counters["history_MB"] = historyBytes / 1e6;
}
BENCHMARK(BM_Unfill100)->Unit(benchmark::kMillisecond)->Iterations(3);

// Flood painting of a solid box of the given side from its centre, all of it one region;
// voxels_per_s should not fall with the side.
void Bucket(benchmark::State& state, bool byColor) {
  const int side = static_cast<int>(state.range(0));
  World w;
  Fill(w, side);
  const Color colors[] = {{1, 0, 0, 1}, {0, 0, 1, 1}};
  const float mid = static_cast<float>(side / 2), hi = static_cast<float>(side - 1);
  int i = 0;
  for (auto _ : state) {
    Memory::Edit edit(*w.builder, w.memory);
    if (byColor)
      w.builder->PaintVoxelsByColor({mid, mid, mid}, colors[i++ & 1]);
    else
      w.builder->PaintVoxels({mid, mid, mid}, colors[i++ & 1]);
  }
  if (w.builder->GetVoxel({hi, hi, hi})->color != colors[(i - 1) & 1])
    state.SkipWithError("region not painted");
  const double voxels = w.builder->VoxelCount();
  state.counters["voxels"] = voxels;
  state.counters["voxels_per_s"] = benchmark::Counter(voxels, benchmark::Counter::kIsIterationInvariantRate);
}
void BM_Bucket(benchmark::State& state) { Bucket(state, false); }
void BM_BucketByColor(benchmark::State& state) { Bucket(state, true); }
BENCHMARK(BM_Bucket)->Arg(64)->Arg(100)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BucketByColor)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UndoFill100(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<World>();
    Fill(*w);
    state.ResumeTiming();
    w->memory->Undo();
    state.PauseTiming();
    if (w->builder->VoxelCount() != 0 || !w->builder->chunks.empty()) state.SkipWithError("not undone");
    w.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_UndoFill100)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RedoFill100(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<World>();
    Fill(*w);
    w->memory->Undo();
    state.ResumeTiming();
    w->memory->Redo();
    state.PauseTiming();
    if (w->builder->VoxelCount() != 1000000) state.SkipWithError("not redone");
    w.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RedoFill100)->Unit(benchmark::kMillisecond)->Iterations(3);

// One voxel added to a million-voxel model and undone: the history must not pay for the
// model's size.
void BM_UndoSingleAddOnMillion(benchmark::State& state) {
  World w;
  Fill(w);
  for (auto _ : state) {
    {
      Memory::Edit edit(*w.builder, w.memory);
      w.builder->AddVoxel({50, 100, 50}, true);
    }
    w.memory->Undo();
  }
}
BENCHMARK(BM_UndoSingleAddOnMillion)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vw
