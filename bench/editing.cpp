// Speed of the editing operations on large models: a box fill of 100 x 100 x 100 cells on an
// empty world and its unfill, a flood over that million-voxel region, undo and redo of the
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

void Fill(World& w) {
  Memory::Edit edit(*w.builder, w.memory);
  w.builder->AddVoxels(kLow, kHigh);
}

void BM_Fill100(benchmark::State& state) {
  double historyBytes = 0, voxels = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<World>();
    state.ResumeTiming();
    Fill(*w);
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
BENCHMARK(BM_Fill100)->Unit(benchmark::kMillisecond)->Iterations(3);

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

void BM_BucketMillion(benchmark::State& state) {
  World w;
  Fill(w);
  const Color colors[] = {{1, 0, 0, 1}, {0, 0, 1, 1}};
  int i = 0;
  for (auto _ : state) {
    Memory::Edit edit(*w.builder, w.memory);
    w.builder->PaintVoxels({50, 50, 50}, colors[i++ & 1]);
  }
  if (w.builder->GetVoxel(kHigh)->color != colors[(i - 1) & 1]) state.SkipWithError("region not painted");
  state.counters["voxels"] = w.builder->VoxelCount();
}
BENCHMARK(BM_BucketMillion)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BucketByColorMillion(benchmark::State& state) {
  World w;
  Fill(w);
  const Color colors[] = {{1, 0, 0, 1}, {0, 0, 1, 1}};
  int i = 0;
  for (auto _ : state) {
    Memory::Edit edit(*w.builder, w.memory);
    w.builder->PaintVoxelsByColor({50, 50, 50}, colors[i++ & 1]);
  }
  if (w.builder->GetVoxel(kHigh)->color != colors[(i - 1) & 1]) state.SkipWithError("region not painted");
}
BENCHMARK(BM_BucketByColorMillion)->Unit(benchmark::kMillisecond)->Iterations(3);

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
