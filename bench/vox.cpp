// Reading and writing a 256 x 256 x 256 model of 4 million voxels (targets: at most 1 s each).
#include <benchmark/benchmark.h>

#include "engine/Log.h"
#include "projects/VoxFile.h"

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

}  // namespace
