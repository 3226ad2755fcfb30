// Large models in the editor and on the command line: the scattered million-voxel model (1M
// voxels at random through 256^3, about 6% of the cells: thousands of chunks, most faces
// open) opened in the editing scene, `info` of the solid 256^3 (16.7M voxels) and of the
// scattered model, and `convert` of the scattered model to a project and to .vox. Each run
// happens in a child process, which reports its time and its peak resident memory (peak_MB:
// the whole process at its peak, the scene or nothing before the work included).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "ChildRun.h"
#include "ScatteredModel.h"
#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "nrbf/NrbfFormat.h"
#include "projects/ProjectCodec.h"
#include "projects/ProjectCommands.h"
#include "scenes/BuildSettings.h"
#include "scenes/EditorSession.h"
#include "scenes/ProjectCli.h"
#include "shell/TutorialOnce.h"
#include "world/MeshBuilder.h"

namespace vw {
namespace {

constexpr int kChunkSize = 14;

// The process's model files, removed when it ends (children leave with _exit and keep it),
// or those of the folder VW_BENCH_MODELS names, kept there for runs outside the benchmark.
const std::filesystem::path& Folder() {
  struct Scratch {
    const char* kept = std::getenv("VW_BENCH_MODELS");
    std::filesystem::path path =
        kept ? std::filesystem::path(kept)
             : std::filesystem::temp_directory_path() / ("vw-bench-models-" + std::to_string(::getpid()));
    ~Scratch() {
      std::error_code ec;
      if (!kept) std::filesystem::remove_all(path, ec);
    }
  };
  static const Scratch scratch;
  return scratch.path;
}

Vector3 ChunkOf(Vector3 p) {
  return Vector3(MeshBuilder::ChunkCoordinate(p.x, kChunkSize), MeshBuilder::ChunkCoordinate(p.y, kChunkSize),
                 MeshBuilder::ChunkCoordinate(p.z, kChunkSize));
}

// The records as the world would save them: chunks in order of their first voxel.
ProjectFile AsProject(const std::vector<bench::ModelVoxel>& voxels) {
  ProjectFile project;
  for (const bench::ModelVoxel& v : bench::InChunkOrder(voxels, ChunkOf)) {
    const Vector3 c = ChunkOf(v.position);
    if (project.chunks.empty() ||
        Vector3(project.chunks.back().x, project.chunks.back().y, project.chunks.back().z) != c) {
      ProjectFile::Chunk& chunk = project.chunks.emplace_back();
      chunk.x = c.x, chunk.y = c.y, chunk.z = c.z;
    }
    project.chunks.back().voxels.push_back(
        {v.position.x, v.position.y, v.position.z, v.color.r, v.color.g, v.color.b});
  }
  project.palette = {std::vector<float>(8, 0.5f), std::vector<float>(8, 0.5f), std::vector<float>(8, 0.5f)};
  return project;
}

// Writes the model's project file once per process (in a child, so that the benchmark
// process never holds the model) and returns its path.
std::string ModelFile(const std::string& name, std::vector<bench::ModelVoxel> (*make)()) {
  const std::filesystem::path file = Folder() / (name + ".project");
  if (std::filesystem::exists(file)) return file.string();
  std::filesystem::create_directories(Folder());
  bench::RunInChild([] { return 0; },
                    [&](int) {
                      const std::vector<uint8_t> bytes =
                          ProjectCodec::Write(AsProject(make()), nrbf::kDefaultLibraryName);
                      return FileSystem::WriteFileAtomic(file.string(), bytes);
                    });
  return file.string();
}

std::vector<bench::ModelVoxel> Scattered() { return bench::ScatteredModel(20, 1000000, 256); }
std::vector<bench::ModelVoxel> Solid256() { return bench::SolidModel(256); }

void Report(benchmark::State& state, const bench::ChildResult& r) {
  if (!r.ok) state.SkipWithError("the run failed");
  state.SetIterationTime(r.seconds);
  state.counters["peak_MB"] = r.peakBytes / 1e6;
  state.counters["start_MB"] = r.startBytes / 1e6;
}

// The editing scene as the window has it, then Open on the model's file as the open
// confirmation runs it, and the frame after.
struct Editor {
  EditorSession session;
  Engine engine;
  ProjectCommands* commands = nullptr;
  MeshBuilder* builder = nullptr;
};

void BM_OpenScatteredInEditor(benchmark::State& state) {
  const std::string file = ModelFile("scattered", Scattered);
  const std::filesystem::path data = Folder() / "data";
  std::filesystem::create_directories(data);
  std::ofstream(data / TutorialOnce::kFileName) << "seen\n";
  for (auto _ : state) {
    bench::ChildResult r = bench::RunInChild(
        [&] {
          auto editor = std::make_unique<Editor>();
          editor->engine.services().persistentDataPath = data.string();
          BuildSettings::RegisterScenes(editor->engine, editor->session);
          Scene& scene = editor->engine.LoadScene(BuildSettings::kEditingScene);
          editor->engine.Frame(1.0f / 60);
          editor->commands = scene.FindObjectOfType<ProjectCommands>(true);
          editor->builder = scene.FindObjectOfType<MeshBuilder>(true);
          return editor;
        },
        [&](std::unique_ptr<Editor>& editor) {
          if (!editor->commands || !editor->commands->OpenProject(file)) return false;
          editor->engine.Frame(1.0f / 60);
          return editor->builder->VoxelCount() == 1000000;
        });
    Report(state, r);
  }
}
BENCHMARK(BM_OpenScatteredInEditor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void Info(benchmark::State& state, const std::string& file) {
  for (auto _ : state) {
    bench::ChildResult r = bench::RunInChild([] { return 0; },
                                             [&](int) {
                                               std::ostringstream out, err;
                                               const std::string args[] = {"info", file};
                                               return ProjectCli::Run(args, out, err) == 0;
                                             });
    Report(state, r);
  }
}
void BM_InfoSolid256(benchmark::State& state) { Info(state, ModelFile("solid256", Solid256)); }
void BM_InfoScattered(benchmark::State& state) { Info(state, ModelFile("scattered", Scattered)); }
BENCHMARK(BM_InfoSolid256)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_InfoScattered)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// `convert` of the scattered model to a project and to .vox, the output written beside it.
void Convert(benchmark::State& state, const std::string& extension) {
  const std::string file = ModelFile("scattered", Scattered);
  const std::string output = (Folder() / ("converted" + extension)).string();
  for (auto _ : state) {
    bench::ChildResult r = bench::RunInChild([] { return 0; },
                                             [&](int) {
                                               std::ostringstream out, err;
                                               const std::string args[] = {"convert", file, output};
                                               return ProjectCli::Run(args, out, err) == 0;
                                             });
    Report(state, r);
  }
}
void BM_ConvertScatteredToProject(benchmark::State& state) { Convert(state, ".project"); }
void BM_ConvertScatteredToVox(benchmark::State& state) { Convert(state, ".vox"); }
BENCHMARK(BM_ConvertScatteredToProject)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ConvertScatteredToVox)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace vw
