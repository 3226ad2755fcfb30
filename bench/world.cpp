// Speed of the voxel world: bulk fills, single edits on a million-voxel model, chunk
// rebuilds, ray casts through the chunk colliders, and the world's memory per voxel; the same
// for the scattered million (1M voxels at random through 256^3: thousands of small chunks,
// most faces open), built as opening a project builds it.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "ScatteredModel.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Rendering.h"
#include "world/MeshBuilder.h"

namespace vw {
namespace {

struct World {
  explicit World(int chunkSize = 15) {
    engine.RegisterScene(1, "Editing", [chunkSize](Scene& s) {
      auto& b = s.CreateGameObject("World").AddComponent<MeshBuilder>();
      b.voxelMaterial = std::make_shared<Material>("Voxel");
      b.chunkSize = chunkSize;
    });
    scene = &engine.LoadScene(1);
    builder = scene->FindObjectOfType<MeshBuilder>();
  }
  Engine engine;
  Scene* scene = nullptr;
  MeshBuilder* builder = nullptr;
};

constexpr int kBox = 100;

// The box 0..99 on every axis, voxel by voxel without rebuilds, then each chunk once, all in
// one batch, as the box tool and project opening do it.
void FillBox(MeshBuilder& b) {
  MeshBuilder::Batch batch(b);
  for (int x = 0; x < kBox; ++x)
    for (int y = 0; y < kBox; ++y)
      for (int z = 0; z < kBox; ++z)
        b.AddVoxel(Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)), false);
  b.Recalculate();
}

size_t HeapInUse() { return mallinfo2().uordblks; }

size_t MeshBytes(const MeshBuilder& b) {
  size_t bytes = 0;
  for (const Chunk& c : b.chunks)
    if (const auto* m = c.meshFilter ? dynamic_cast<const ChunkMesh*>(c.meshFilter->source.get()) : nullptr)
      bytes += m->MemoryBytes();
  return bytes;
}

void BM_FillBox100(benchmark::State& state) {
  double worldBytes = 0, heapBytes = 0, meshBytes = 0, voxels = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<World>();
    size_t heapBefore = HeapInUse();
    state.ResumeTiming();
    FillBox(*w->builder);
    state.PauseTiming();
    voxels = w->builder->VoxelCount();
    worldBytes = static_cast<double>(w->builder->MemoryBytes());
    meshBytes = static_cast<double>(MeshBytes(*w->builder));
    heapBytes = static_cast<double>(HeapInUse() - heapBefore);
    w.reset();
    state.ResumeTiming();
  }
  state.counters["voxels"] = voxels;
  state.counters["world_B_per_voxel"] = worldBytes / voxels;
  state.counters["heap_B_per_voxel"] = heapBytes / voxels;
  state.counters["mesh_B_per_voxel"] = meshBytes / voxels;
}
BENCHMARK(BM_FillBox100)->Unit(benchmark::kMillisecond)->Iterations(3);

World& MillionModel() {
  static std::unique_ptr<World> model = [] {
    auto w = std::make_unique<World>();
    FillBox(*w->builder);
    return w;
  }();
  return *model;
}

// Cells on the model's top and next to it: inside a chunk, and at a corner where three
// chunks meet (x and z at 7 | 8), where an edit reaches the most neighbouring chunks.
struct Site {
  const char* name;
  Vector3 outside;  // an empty cell next to the surface
  Vector3 surface;  // a surface voxel
};
const Site kSites[] = {
    {"chunk_middle", {3, kBox, 3}, {3, kBox - 1, 3}},
    {"chunk_corner", {7, kBox, 7}, {7, kBox - 1, 7}},
    {"box_corner", {kBox, kBox - 1, kBox - 1}, {kBox - 1, kBox - 1, kBox - 1}},
};

void BM_AddVoxelOnMillionModel(benchmark::State& state) {
  MeshBuilder& b = *MillionModel().builder;
  const Site& site = kSites[state.range(0)];
  state.SetLabel(site.name);
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    b.AddVoxel(site.outside, true);
    auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    b.RemoveVoxel(site.outside);
  }
}
BENCHMARK(BM_AddVoxelOnMillionModel)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_RemoveVoxelOnMillionModel(benchmark::State& state) {
  MeshBuilder& b = *MillionModel().builder;
  const Site& site = kSites[state.range(0)];
  state.SetLabel(site.name);
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    b.RemoveVoxel(site.surface);
    auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    b.AddVoxel(site.surface, true);
  }
}
BENCHMARK(BM_RemoveVoxelOnMillionModel)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMicrosecond);

// 1024 rays from all around a cube of the given side towards points spread over it, from
// `back` units away from them.
std::vector<Ray> RaysAt(float side, float back) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> unit(0, 1);
  std::vector<Ray> rays;
  for (int i = 0; i < 1024; ++i) {
    float a = unit(rng) * 6.2831853f, e = (unit(rng) - 0.3f) * 2.5f;
    Vector3 dir(std::cos(a) * std::cos(e), std::sin(e), std::sin(a) * std::cos(e));
    Vector3 target(unit(rng) * side, unit(rng) * side, unit(rng) * side);
    rays.emplace_back(target - dir * back, dir);
  }
  return rays;
}

// Rays from all around the model towards points spread over it, up to 1000 units.
void BM_RaycastMillionModel(benchmark::State& state) {
  World& w = MillionModel();
  const std::vector<Ray> rays = RaysAt(kBox, 200);
  size_t i = 0, hits = 0, casts = 0;
  for (auto _ : state) {
    RaycastHit hit;
    bool got = w.scene->physics().Raycast(rays[i++ & 1023], hit, 1000);
    hits += got;
    ++casts;
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit_fraction"] = static_cast<double>(hits) / static_cast<double>(casts);
  state.counters["colliders"] = static_cast<double>(w.scene->physics().colliders().size());
}
BENCHMARK(BM_RaycastMillionModel)->Unit(benchmark::kMicrosecond);

// The scattered million as opening its project adds it (one bulk addition in the file's
// order, chunk by chunk, then every chunk's mesh; with range 1 in random order instead): the
// time of each half, the world's bytes a voxel and the meshes' bytes a voxel.
void BM_OpenScatteredWorld(benchmark::State& state) {
  std::vector<bench::ModelVoxel> model = bench::ScatteredModel(20, 1000000, 256);
  if (state.range(0) == 0)
    model = bench::InChunkOrder(model, [](Vector3 p) {
      return Vector3(MeshBuilder::ChunkCoordinate(p.x, 14), MeshBuilder::ChunkCoordinate(p.y, 14),
                     MeshBuilder::ChunkCoordinate(p.z, 14));
    });
  state.SetLabel(state.range(0) == 0 ? "file order" : "random order");
  double voxelsMs = 0, meshesMs = 0, worldBytes = 0, meshBytes = 0;
  for (auto _ : state) {
    auto w = std::make_unique<World>();
    MeshBuilder& b = *w->builder;
    auto t0 = std::chrono::steady_clock::now(), t1 = t0;
    {
      MeshBuilder::Batch batch(b);
      {
        MeshBuilder::Bulk bulk(b);
        for (const bench::ModelVoxel& v : model) bulk.Add(v.position, v.color);
      }
      t1 = std::chrono::steady_clock::now();
    }
    auto t2 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    voxelsMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    meshesMs = std::chrono::duration<double, std::milli>(t2 - t1).count();
    worldBytes = static_cast<double>(b.MemoryBytes());
    meshBytes = static_cast<double>(MeshBytes(b));
  }
  state.counters["voxels_ms"] = voxelsMs;
  state.counters["meshes_ms"] = meshesMs;
  state.counters["world_B_per_voxel"] = worldBytes / 1e6;
  state.counters["mesh_B_per_voxel"] = meshBytes / 1e6;
}
BENCHMARK(BM_OpenScatteredWorld)
    ->DenseRange(0, 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The solid 256^3 (16.7M voxels) in file order into a world the command line reads (not
// drawn: no meshes): the world's part of `info` and `convert`.
void BM_OpenSolidWorld(benchmark::State& state) {
  const std::vector<bench::ModelVoxel> model = bench::InChunkOrder(bench::SolidModel(256), [](Vector3 p) {
    return Vector3(MeshBuilder::ChunkCoordinate(p.x, 14), MeshBuilder::ChunkCoordinate(p.y, 14),
                   MeshBuilder::ChunkCoordinate(p.z, 14));
  });
  double worldBytes = 0;
  for (auto _ : state) {
    auto w = std::make_unique<World>();
    MeshBuilder& b = *w->builder;
    b.drawn = false;
    auto t0 = std::chrono::steady_clock::now();
    {
      MeshBuilder::Bulk bulk(b);
      for (const bench::ModelVoxel& v : model) bulk.Add(v.position, v.color);
    }
    auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    worldBytes = static_cast<double>(b.MemoryBytes());
  }
  state.counters["world_B_per_voxel"] = worldBytes / static_cast<double>(model.size());
}
BENCHMARK(BM_OpenSolidWorld)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

World& ScatteredModel() {
  static std::unique_ptr<World> model = [] {
    auto w = std::make_unique<World>();
    MeshBuilder::Bulk bulk(*w->builder);
    for (const bench::ModelVoxel& v : bench::ScatteredModel(20, 1000000, 256)) bulk.Add(v.position, v.color);
    return w;
  }();
  return *model;
}

// A single edit on the scattered million: a voxel added beside one of the model and taken
// away again.
void BM_AddVoxelOnScatteredModel(benchmark::State& state) {
  MeshBuilder& b = *ScatteredModel().builder;
  const Vector3 next(128, 128, 128);
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    b.AddVoxel(next, true);
    auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    b.RemoveVoxel(next);
  }
  state.counters["chunks"] = static_cast<double>(b.chunks.size());
}
BENCHMARK(BM_AddVoxelOnScatteredModel)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Rays from all around the scattered model towards points spread over it.
void BM_RaycastScatteredModel(benchmark::State& state) {
  World& w = ScatteredModel();
  const std::vector<Ray> rays = RaysAt(256, 400);
  size_t i = 0, hits = 0, casts = 0;
  for (auto _ : state) {
    RaycastHit hit;
    hits += w.scene->physics().Raycast(rays[i++ & 1023], hit, 1000);
    ++casts;
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit_fraction"] = static_cast<double>(hits) / static_cast<double>(casts);
  state.counters["colliders"] = static_cast<double>(w.scene->physics().colliders().size());
}
BENCHMARK(BM_RaycastScatteredModel)->Unit(benchmark::kMicrosecond);

// One chunk at the origin (cells -7..7 with chunk size 14), full or every other cell.
void RecalculateChunk(benchmark::State& state, bool checkerboard) {
  World w;
  MeshBuilder& b = *w.builder;
  {
    MeshBuilder::Batch batch(b);
    for (int x = -7; x <= 7; ++x)
      for (int y = -7; y <= 7; ++y)
        for (int z = -7; z <= 7; ++z)
          if (!checkerboard || ((x + y + z) & 1) == 0)
            b.AddVoxel(Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)), false);
  }
  Chunk* chunk = b.FindChunk(Vector3(0, 0, 0));
  if (b.chunks.size() != 1 || !chunk) {
    state.SkipWithError("expected one chunk");
    return;
  }
  for (auto _ : state) chunk->RecalculateMesh();
  state.counters["voxels"] = static_cast<double>(chunk->voxels.size());
  state.counters["vertices"] = static_cast<double>(chunk->meshFilter->GetMesh()->vertices.size());
}
void BM_RecalculateFullChunk(benchmark::State& state) { RecalculateChunk(state, false); }
void BM_RecalculateCheckerboardChunk(benchmark::State& state) { RecalculateChunk(state, true); }
BENCHMARK(BM_RecalculateFullChunk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecalculateCheckerboardChunk)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vw

namespace vw {
namespace {

// The two halves of a checkerboard chunk's rebuild: the surface mesh, the collider's BVH.
void BM_CheckerboardParts(benchmark::State& state) {
  World w;
  MeshBuilder& b = *w.builder;
  {
    MeshBuilder::Batch batch(b);
    for (int x = -7; x <= 7; ++x)
      for (int y = -7; y <= 7; ++y)
        for (int z = -7; z <= 7; ++z)
          if (((x + y + z) & 1) == 0)
            b.AddVoxel(Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)), false);
  }
  Chunk* chunk = b.FindChunk(Vector3(0, 0, 0));
  if (state.range(0) == 0) {
    for (auto _ : state)
      benchmark::DoNotOptimize(b.BuildSurface(chunk->voxels, SurfaceMesher::Mode::kEditing));
  } else {
    std::shared_ptr<Mesh> mesh = b.BuildSurface(chunk->voxels, SurfaceMesher::Mode::kEditing);
    for (auto _ : state) chunk->meshCollider->SetSharedMesh(mesh);
  }
  state.SetLabel(state.range(0) == 0 ? "surface mesh" : "collider");
}
BENCHMARK(BM_CheckerboardParts)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vw
