// Peak memory per voxel of the two ways a project is opened: the command line's `convert`
// (open, then save as a project) and the editing scene of the window (open with every chunk's
// mesh and collider built). Two models of about 256 thousand voxels each: a solid 64^3 box
// and a 3D checkerboard in an 80^3 box, where every voxel stands alone and shows all six
// faces (the worst case for meshes).
//
// Each measurement runs in a child process of its own, so that what an earlier one left in
// the allocator does not hide growth. The child resets the kernel's high-water mark of its
// resident memory (/proc/self/clear_refs), does the work and reports VmHWM minus the resident
// memory it started from: `bytes_per_voxel` is that peak growth over the voxel count. The
// editing scene also reports what stays of it per voxel: the world's data and the meshes.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "nrbf/NrbfFormat.h"
#include "projects/ProjectCodec.h"
#include "projects/ProjectCommands.h"
#include "scenes/BuildSettings.h"
#include "scenes/EditorSession.h"
#include "scenes/ProjectCli.h"
#include "uniteditor/UnitProjectCodec.h"
#include "world/MeshBuilder.h"

namespace vw {
namespace {

constexpr int kChunk = 14;

float ChunkOf(int p) { return std::nearbyint(float(p) / kChunk) * kChunk; }

// The cells of an n^3 box for which `keep` holds, chunk by chunk as the world holds them.
ProjectFile Model(int n, const std::function<bool(int, int, int)>& keep) {
  std::map<std::tuple<float, float, float>, ProjectFile::Chunk> chunks;
  for (int x = 0; x < n; ++x)
    for (int y = 0; y < n; ++y)
      for (int z = 0; z < n; ++z) {
        if (!keep(x, y, z)) continue;
        ProjectFile::Chunk& c = chunks[{ChunkOf(x), ChunkOf(y), ChunkOf(z)}];
        c.x = ChunkOf(x), c.y = ChunkOf(y), c.z = ChunkOf(z);
        c.voxels.push_back({float(x), float(y), float(z), float(x % 7) / 7, float(y % 5) / 5, 0.5f});
      }
  ProjectFile p;
  for (auto& [key, chunk] : chunks) p.chunks.push_back(std::move(chunk));
  p.palette = {std::vector<float>(8, 1.0f), std::vector<float>(8, 1.0f), std::vector<float>(8, 1.0f)};
  return p;
}

ProjectFile Solid() {
  return Model(64, [](int, int, int) { return true; });
}
ProjectFile Checkerboard() {
  return Model(80, [](int x, int y, int z) { return (x + y + z) % 2 == 0; });
}

long StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
  return -1;
}

// What a child measured, in bytes: the peak growth of resident memory during the work, and
// what the work reports of the model it left (the world's own data, its meshes).
struct Measured {
  double peak = -1, world = 0, meshes = 0;
};

// Runs `prepare` and then `work` in a child process; the peak is -1 when it could not be
// measured or the work failed.
Measured PeakGrowth(const std::function<void()>& prepare, const std::function<bool(Measured&)>& work) {
  Measured m;
  int pipe[2];
  if (::pipe(pipe) != 0) return m;
  const pid_t child = ::fork();
  if (child < 0) return m;
  if (child == 0) {
    ::close(pipe[0]);
    prepare();
    ::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = StatusKilobytes("VmRSS");
    const bool ok = work(m);
    const long peak = StatusKilobytes("VmHWM");
    m.peak = ok && before >= 0 && peak >= 0 ? double(peak - before) * 1024 : -1;
    const ssize_t written = ::write(pipe[1], &m, sizeof m);
    ::_exit(written == sizeof m ? 0 : 1);
  }
  ::close(pipe[1]);
  if (::read(pipe[0], &m, sizeof m) != sizeof m) m.peak = -1;
  ::close(pipe[0]);
  ::waitpid(child, nullptr, 0);
  return m;
}

// Bytes held by the chunks' editing meshes (in the form the chunks keep them).
double MeshBytes(const MeshBuilder& world) {
  double bytes = 0;
  for (const Chunk& chunk : world.chunks)
    if (const auto* m =
            chunk.meshFilter ? dynamic_cast<const ChunkMesh*>(chunk.meshFilter->source.get()) : nullptr)
      bytes += double(m->MemoryBytes());
  return bytes;
}

// A project file of `model` in a fresh folder, which is also the data folder's parent.
struct ModelFile {
  explicit ModelFile(const ProjectFile& model) : voxels(model.VoxelCount()) {
    folder = std::filesystem::temp_directory_path() / ("vw-bench-memory-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "data");
    ::setenv("VOXELWRIGHT_DATA_DIR", (folder / "data").c_str(), 1);
    path = (folder / "model.project").string();
    FileSystem::WriteFileAtomic(path, ProjectCodec::Write(model, nrbf::kDefaultLibraryName));
  }
  ~ModelFile() { std::filesystem::remove_all(folder); }
  std::filesystem::path folder;
  std::string path;
  size_t voxels;
};

void Report(benchmark::State& state, const Measured& m, size_t voxels) {
  if (m.peak < 0) {
    state.SkipWithError("could not measure the child's memory");
    return;
  }
  state.counters["voxels"] = double(voxels);
  state.counters["peak_MB"] = m.peak / 1e6;
  state.counters["bytes_per_voxel"] = m.peak / double(voxels);
  if (m.world > 0) state.counters["world_per_voxel"] = m.world / double(voxels);
  if (m.meshes > 0) state.counters["meshes_per_voxel"] = m.meshes / double(voxels);
}

void Convert(benchmark::State& state, ProjectFile (*model)()) {
  const ModelFile file(model());
  const std::string out = (file.folder / "out.project").string();
  Measured m;
  for (auto _ : state) {
    m = PeakGrowth([] {},
                   [&](Measured&) {
                     const std::vector<std::string> args{"convert", file.path, out};
                     std::ostringstream sink;
                     return ProjectCli::Run(args, sink, sink) == 0;
                   });
  }
  Report(state, m, file.voxels);
}

// The peak, and what of it stays: the world's data (MeshBuilder::MemoryBytes) and the chunks'
// editing meshes; their colliders' structures are most of the rest.
void EditingScene(benchmark::State& state, ProjectFile (*model)()) {
  const ModelFile file(model());
  Measured m;
  for (auto _ : state) {
    Engine* engine = nullptr;
    EditorSession* session = nullptr;
    ProjectCommands* commands = nullptr;
    m = PeakGrowth(
        [&] {
          // Left to the child's exit: the measurement ends with the model open.
          engine = new Engine();
          session = new EditorSession();
          engine->services().persistentDataPath = (file.folder / "data").string();
          BuildSettings::RegisterScenes(*engine, *session);
          Scene& scene = engine->LoadScene(BuildSettings::kEditingScene);
          engine->Frame(1.0f / 60);
          commands = scene.FindObjectOfType<ProjectCommands>(true);
        },
        [&](Measured& out) {
          if (!commands || !commands->OpenProject(file.path)) return false;
          engine->Frame(1.0f / 60);
          const MeshBuilder* world = commands->scene().FindObjectOfType<MeshBuilder>(true);
          if (!world) return false;
          out.world = double(world->MemoryBytes());
          out.meshes = MeshBytes(*world);
          return true;
        });
  }
  Report(state, m, file.voxels);
}

// A unit editor project of 200 thousand units (a 100 x 40 x 50 block on the unit grid),
// converted to a project.
void BM_ConvertUnits(benchmark::State& state) {
  Data data;
  for (int x = 0; x < 100; ++x)
    for (int y = 0; y < 40; ++y)
      for (int z = 0; z < 50; ++z)
        data.units.push_back(std::make_shared<Unit>(Vector3(2.0f * x, 2.0f * y, 2.0f * z), Color::White()));
  const size_t units = data.units.size();
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("vw-bench-units-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string in = (folder / "units.project").string(), out = (folder / "out.project").string();
  FileSystem::WriteFileAtomic(in, UnitProjectCodec::Write(data, nrbf::kDefaultLibraryName));
  data = Data();
  Measured m;
  for (auto _ : state) {
    m = PeakGrowth([] {},
                   [&](Measured&) {
                     const std::vector<std::string> args{"convert", in, out};
                     std::ostringstream sink;
                     return ProjectCli::Run(args, sink, sink) == 0;
                   });
  }
  std::filesystem::remove_all(folder);
  Report(state, m, units);
}

void BM_ConvertSolid(benchmark::State& state) { Convert(state, Solid); }
void BM_ConvertCheckerboard(benchmark::State& state) { Convert(state, Checkerboard); }
void BM_EditingSceneSolid(benchmark::State& state) { EditingScene(state, Solid); }
void BM_EditingSceneCheckerboard(benchmark::State& state) { EditingScene(state, Checkerboard); }

BENCHMARK(BM_ConvertSolid)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertCheckerboard)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertUnits)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditingSceneSolid)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditingSceneCheckerboard)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vw
