// Speed of the project file: reading and writing a million-voxel project (a 100^3 box in 512
// chunks, about 33 MB) to and from its records, and opening it in the editor with the world
// and every chunk mesh rebuilt (what coming back from the unit editor costs too). Also the
// autosave's part for the same model: the world copied out and written to the recovery file,
// which happens on the main thread once per interval while work is unsaved. The same file's BinaryFormatter
// times come from the interop driver: `mono build/release/tests/interop/Voxelwright.exe box F; ... time F 3`.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <tuple>

#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/Rendering.h"
#include "nrbf/NrbfFormat.h"
#include "projects/ProjectCodec.h"
#include "projects/ProjectCommands.h"
#include "projects/Recovery.h"
#include "world/MeshBuilder.h"

namespace vw {
namespace {

constexpr int kBox = 100, kChunk = 14;

float ChunkOf(int p) { return std::nearbyint(float(p) / kChunk) * kChunk; }

// The box chunk by chunk, as the world would hold it.
const ProjectFile& Box() {
  static const ProjectFile project = [] {
    std::map<std::tuple<float, float, float>, ProjectFile::Chunk> chunks;
    for (int x = 0; x < kBox; ++x)
      for (int y = 0; y < kBox; ++y)
        for (int z = 0; z < kBox; ++z) {
          ProjectFile::Chunk& c = chunks[{ChunkOf(x), ChunkOf(y), ChunkOf(z)}];
          c.x = ChunkOf(x), c.y = ChunkOf(y), c.z = ChunkOf(z);
          c.voxels.push_back({float(x), float(y), float(z), x / 100.0f, y / 100.0f, z / 100.0f});
        }
    ProjectFile p;
    for (auto& [key, chunk] : chunks) p.chunks.push_back(std::move(chunk));
    p.palette = {std::vector<float>(8, 1.0f), std::vector<float>(8, 1.0f), std::vector<float>(8, 1.0f)};
    return p;
  }();
  return project;
}

const std::vector<uint8_t>& BoxBytes() {
  static const std::vector<uint8_t> bytes = ProjectCodec::Write(Box(), nrbf::kDefaultLibraryName);
  return bytes;
}

void BM_ReadProject(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = BoxBytes();
  for (auto _ : state) {
    ProjectFile project;
    std::string error;
    if (!ProjectCodec::Read(bytes, project, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(project.chunks.data());
  }
  state.counters["MB"] = double(bytes.size()) / 1e6;
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ReadProject)->Unit(benchmark::kMillisecond);

void BM_WriteProject(benchmark::State& state) {
  const ProjectFile& project = Box();
  for (auto _ : state) {
    std::vector<uint8_t> bytes = ProjectCodec::Write(project, nrbf::kDefaultLibraryName);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(BoxBytes().size()));
}
BENCHMARK(BM_WriteProject)->Unit(benchmark::kMillisecond);

// An editing scene of the world and its project commands alone, begun in `engine`.
ProjectCommands& CommandsIn(Engine& engine) {
  engine.RegisterScene(1, "Editing", [](Scene& s) {
    auto& b = s.CreateGameObject("World").AddComponent<MeshBuilder>();
    b.voxelMaterial = std::make_shared<Material>("Voxel");
    s.CreateGameObject("Commands").AddComponent<ProjectCommands>().builder = &b;
  });
  return *engine.LoadScene(1).FindObjectOfType<ProjectCommands>();
}

// From the file on disk to the rebuilt world and meshes, as opening from the window does.
void BM_OpenProjectInEditor(benchmark::State& state) {
  const std::string file =
      (std::filesystem::temp_directory_path() / ("vw-bench-" + std::to_string(::getpid()) + ".project"))
          .string();
  FileSystem::WriteFileAtomic(file, BoxBytes());
  Engine engine;
  ProjectCommands& commands = CommandsIn(engine);
  for (auto _ : state) {
    if (!commands.OpenProject(file)) state.SkipWithError("open failed");
  }
  state.counters["voxels"] = double(commands.builder->VoxelCount());
  state.counters["chunks"] = double(commands.builder->chunks.size());
  std::filesystem::remove(file);
}
BENCHMARK(BM_OpenProjectInEditor)->Unit(benchmark::kMillisecond)->Iterations(3);

// One autosave of the million-voxel box: the exact copy of the world and its recovery bytes,
// written atomically to the data folder.
void BM_KeepUnsavedWork(benchmark::State& state) {
  const std::string folder =
      (std::filesystem::temp_directory_path() / ("vw-bench-keep-" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(folder);
  const std::string file = folder + "/box.project";
  FileSystem::WriteFileAtomic(file, BoxBytes());
  Engine engine;
  ProjectCommands& commands = CommandsIn(engine);
  if (!commands.OpenProject(file)) state.SkipWithError("open failed");
  size_t bytes = 0;
  for (auto _ : state) {
    const std::vector<uint8_t> kept = Recovery::Encode(commands.Copy(), file);
    bytes = kept.size();
    if (!FileSystem::WriteFileAtomic(folder + "/" + Recovery::kFileName, kept))
      state.SkipWithError("write failed");
  }
  state.counters["MB"] = double(bytes) / 1e6;
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_KeepUnsavedWork)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vw
