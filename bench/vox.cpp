// Reading and writing a 256 x 256 x 256 model of 4 million voxels (targets: at most 1 s each),
// and importing into / exporting from the voxel world a 100 x 100 x 100 box of a million voxels,
// meshes included. The world's memory for a voxel and for an open face, which the import's limit
// assumes (VoxImportLimits), is measured on a solid block and on lone voxels.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Rendering.h"
#include "projects/VoxExchange.h"
#include "projects/VoxFile.h"
#include "world/MeshBuilder.h"

namespace {

// Every fourth cell of the 256^3 box, in 16 colours: 4,194,304 voxels in one model.
const std::vector<vw::VoxVoxel>& Voxels() {
  static const std::vector<vw::VoxVoxel> voxels = [] {
    std::vector<vw::VoxVoxel> v;
    v.reserve(256 * 256 * 64);
    for (int x = 0; x < 256; ++x)
      for (int y = 0; y < 256; ++y)
        for (int z = 0; z < 256; ++z)
          if ((x + y + z) % 4 == 0) {
            int c = (x / 16 + y / 16 * 3 + z / 32 * 5) % 16;
            v.push_back({x, y, z, vw::Color(c / 15.0f, 1.0f - c / 15.0f, 0.5f)});
          }
    return v;
  }();
  return voxels;
}

void BM_VoxWrite(benchmark::State& state) {
  const auto& voxels = Voxels();
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    bool ok = vw::VoxFile::Write(voxels, {}, bytes);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["voxels"] = double(voxels.size());
  state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_VoxWrite)->Unit(benchmark::kMillisecond);

void BM_VoxRead(benchmark::State& state) {
  std::vector<uint8_t> bytes;
  vw::VoxFile::Write(Voxels(), {}, bytes);
  vw::VoxScene scene;
  for (auto _ : state) {
    bool ok = vw::VoxFile::Read(bytes, scene);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(scene.voxels.data());
  }
  state.counters["voxels"] = double(scene.voxels.size());
}
BENCHMARK(BM_VoxRead)->Unit(benchmark::kMillisecond);

struct World {
  World() {
    engine.RegisterScene(1, "Editing", [](vw::Scene& s) {
      auto& b = s.CreateGameObject("World").AddComponent<vw::MeshBuilder>();
      b.voxelMaterial = std::make_shared<vw::Material>("Voxel");
    });
    builder = engine.LoadScene(1).FindObjectOfType<vw::MeshBuilder>();
  }
  vw::Engine engine;
  vw::MeshBuilder* builder = nullptr;
};

const std::vector<uint8_t>& BoxFile() {
  static const std::vector<uint8_t> bytes = [] {
    std::vector<vw::VoxVoxel> v;
    for (int x = 0; x < 100; ++x)
      for (int y = 0; y < 100; ++y)
        for (int z = 0; z < 100; ++z)
          v.push_back({x, y, z, vw::Color((x / 10) / 9.0f, (y / 10) / 9.0f, 0.5f)});
    std::vector<uint8_t> out;
    vw::VoxFile::Write(v, {}, out);
    return out;
  }();
  return bytes;
}

void BM_VoxImportWorld(benchmark::State& state) {
  vw::Log::SetQuiet(true);
  World w;
  std::vector<vw::Color> palette;
  for (auto _ : state) {
    bool ok = vw::VoxImport(*w.builder, BoxFile(), 16, palette);
    benchmark::DoNotOptimize(ok);
  }
  state.counters["voxels"] = double(w.builder->VoxelCount());
}
BENCHMARK(BM_VoxImportWorld)->Unit(benchmark::kMillisecond);

void BM_VoxExportWorld(benchmark::State& state) {
  vw::Log::SetQuiet(true);
  World w;
  std::vector<vw::Color> palette;
  vw::VoxImport(*w.builder, BoxFile(), 16, palette);
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    bool ok = vw::VoxExport(*w.builder, palette, bytes);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["voxels"] = double(w.builder->VoxelCount());
}
BENCHMARK(BM_VoxExportWorld)->Unit(benchmark::kMillisecond);

// Heap bytes in use, small and mapped blocks alike.
int64_t HeapBytes() {
  struct mallinfo2 m = mallinfo2();
  return int64_t(m.uordblks + m.hblkhd);
}

// What a world holding the model of `voxels` takes once imported.
int64_t WorldBytes(const std::vector<vw::VoxVoxel>& voxels) {
  std::vector<uint8_t> bytes;
  vw::VoxFile::Write(voxels, {}, bytes);
  World w;
  std::vector<vw::Color> palette;
  const int64_t before = HeapBytes();
  vw::VoxImport(*w.builder, bytes, 16, palette);
  return HeapBytes() - before;
}

// A solid 96^3 block (its faces a small part) and a 3-D checker board of 64^3 (every voxel alone,
// six faces open) give the cost of a voxel and of a face; the counters set them beside the limit's.
void BM_VoxImportMemory(benchmark::State& state) {
  vw::Log::SetQuiet(true);
  constexpr int kSolid = 96, kChecker = 64;
  std::vector<vw::VoxVoxel> solid, checker;
  for (int x = 0; x < kSolid; ++x)
    for (int y = 0; y < kSolid; ++y)
      for (int z = 0; z < kSolid; ++z) {
        solid.push_back({x, y, z, vw::Color(0.5f, 0.5f, 0.5f)});
        if (x < kChecker && y < kChecker && z < kChecker && (x + y + z) % 2 == 0)
          checker.push_back({x, y, z, vw::Color(0.5f, 0.5f, 0.5f)});
      }
  const double solidFaces = 6.0 * kSolid * kSolid, checkerFaces = 6.0 * double(checker.size());
  double perVoxel = 0, perFace = 0;
  for (auto _ : state) {
    const double a = double(WorldBytes(solid)), b = double(WorldBytes(checker));
    // a = n1 v + f1 f, b = n2 v + f2 f
    const double n1 = double(solid.size()), n2 = double(checker.size());
    perFace = (b * n1 - a * n2) / (checkerFaces * n1 - solidFaces * n2);
    perVoxel = (a - solidFaces * perFace) / n1;
  }
  const vw::VoxLimits limits = vw::VoxImportLimits();
  state.counters["bytes_per_voxel"] = perVoxel;
  state.counters["bytes_per_face"] = perFace;
  state.counters["limit_bytes_per_voxel"] = double(limits.bytesPerVoxel);
  state.counters["limit_bytes_per_face"] = double(limits.bytesPerFace);
}
BENCHMARK(BM_VoxImportMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
