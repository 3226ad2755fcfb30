// Export speed. The binary STL writer is measured next to the same number of bytes copied
// from memory into a file on this machine, both as a plain write and as a durable one
// (temporary file, flush to the device, rename: how every file of the editor lands); the
// target is at least half the copy speed. The textured OBJ export of the 100^3 box should
// take at most a second. The exports as the editor runs them (export meshes from every chunk,
// joined, written) are measured on a solid 100^3 box and a terrain; the File window's exports
// (snapshot, mesh, file: STL, glTF, 3MF) on the box, and every export of the scattered
// million-voxel model, each in a child process with its peak memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "ScatteredModel.h"
#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/Rendering.h"
#include "export/ModelExport.h"
#include "export/ModelSnapshot.h"
#include "export/ObjExport.h"
#include "export/OptimisedStlExport.h"
#include "export/PrintCheck.h"
#include "export/PrintPreviewMesh.h"
#include "export/StlExport.h"
#include "meshfiles/ObjWriter.h"
#include "meshfiles/StlWriter.h"
#include "support/VoxelSurface.h"
#include "world/MeshBuilder.h"

namespace vw {
namespace {

const std::string& Folder() {
  static const std::string dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("vw-bench-export-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d.string() + "/";
  }();
  return dir;
}

const Mesh& Model(int which) {
  static const Mesh box = VoxelSurface(SolidBox(100, 100, 100));
  static const Mesh checker = VoxelSurface(Checkerboard(64));
  return which == 0 ? box : checker;
}

void Label(benchmark::State& state, const Mesh& mesh, size_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["triangles"] = static_cast<double>(mesh.TriangleIndexCount() / 3);
  state.SetLabel(state.range(0) == 0 ? "box 100^3" : "checkerboard 64^3");
}

size_t StlBytes(const Mesh& mesh) { return 84 + 50 * (mesh.TriangleIndexCount() / 3); }

void BM_BinaryStl(benchmark::State& state) {
  const Mesh& mesh = Model(static_cast<int>(state.range(0)));
  const std::string path = Folder() + "model.stl";
  for (auto _ : state)
    if (!StlWriter::WriteBinaryFile(path, mesh)) state.SkipWithError("write failed");
  Label(state, mesh, StlBytes(mesh));
}
BENCHMARK(BM_BinaryStl)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same number of bytes written from memory with open, write and close.
void BM_CopyPlain(benchmark::State& state) {
  const Mesh& mesh = Model(static_cast<int>(state.range(0)));
  const std::vector<uint8_t> bytes(StlBytes(mesh), 0x5a);
  const std::string path = Folder() + "copy.bin";
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    size_t done = 0;
    while (fd >= 0 && done < bytes.size()) {
      ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    if (fd < 0 || done != bytes.size() || ::close(fd) != 0) state.SkipWithError("copy failed");
  }
  Label(state, mesh, bytes.size());
}
BENCHMARK(BM_CopyPlain)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same number of bytes written as the writer lands its file: temporary, fsync, rename.
void BM_CopyDurable(benchmark::State& state) {
  const Mesh& mesh = Model(static_cast<int>(state.range(0)));
  const std::vector<uint8_t> bytes(StlBytes(mesh), 0x5a);
  const std::string path = Folder() + "copy.bin";
  for (auto _ : state)
    if (!FileSystem::WriteFileAtomic(path, bytes)) state.SkipWithError("copy failed");
  Label(state, mesh, bytes.size());
}
BENCHMARK(BM_CopyDurable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TexturedObj(benchmark::State& state) {
  const Mesh& mesh = Model(static_cast<int>(state.range(0)));
  const Texture2D strip = ObjWriter::ColorStrip({Color(0.8f, 0.8f, 0.8f, 0.8f)});
  for (auto _ : state)
    if (!ObjWriter::Export(mesh, Folder(), "model", strip)) state.SkipWithError("export failed");
  Label(state, mesh, 0);
}
BENCHMARK(BM_TexturedObj)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---------------------------------------------------------------------------------------
// The exports of the editing scene's world

struct World {
  World() {
    engine.RegisterScene(1, "Editing", [this](Scene& s) {
      GameObject& world = s.CreateGameObject("World");
      builder = &world.AddComponent<MeshBuilder>();
      builder->voxelMaterial = std::make_shared<Material>("Voxel");
      stl = &world.AddComponent<StlExport>();
      stl->world = builder;
      GameObject& model = s.CreateGameObject("Preview");
      preview = &model.AddComponent<PrintPreviewMesh>();
      preview->world = builder;
      preview->holder = &model.AddComponent<MeshFilter>();
    });
    engine.LoadScene(1);
  }
  Engine engine;
  MeshBuilder* builder = nullptr;
  StlExport* stl = nullptr;
  PrintPreviewMesh* preview = nullptr;
};

// 0: the solid box 0..99 on every axis. 1: a terrain of 256 x 256 columns from y = 0 up to a
// rolling height of 4 to 36.
World& WorldModel(int which) {
  static World* models[2] = {nullptr, nullptr};
  if (!models[which]) {
    auto* w = new World;
    MeshBuilder& b = *w->builder;
    {
      MeshBuilder::Batch batch(b);
      if (which == 0) {
        for (int x = 0; x < 100; ++x)
          for (int y = 0; y < 100; ++y)
            for (int z = 0; z < 100; ++z) b.AddVoxel(Vector3(x, y, z), false);
      } else {
        for (int x = 0; x < 256; ++x)
          for (int z = 0; z < 256; ++z) {
            const int h = 20 + static_cast<int>(std::lround(10 * std::sin(x * 0.05) * std::cos(z * 0.07) +
                                                            6 * std::sin((x + 2 * z) * 0.11)));
            const Color c = h > 24 ? Color(0.9f, 0.9f, 0.9f, 1) : Color(0.2f, 0.6f, 0.2f, 1);
            for (int y = 0; y < h; ++y)
              b.AddVoxel(Vector3(x, y, z), y + 1 == h ? c : Color(0.5f, 0.35f, 0.2f, 1), false);
          }
      }
      b.Recalculate();
    }
    models[which] = w;
  }
  return *models[which];
}

void WorldLabel(benchmark::State& state, World& w) {
  state.counters["voxels"] = w.builder->VoxelCount();
  state.SetLabel(state.range(0) == 0 ? "box 100^3" : "terrain 256x256");
}

// The STL export's request and the frame that writes the file.
void BM_WorldStl(benchmark::State& state) {
  World& w = WorldModel(static_cast<int>(state.range(0)));
  const std::string path = Folder() + "world.project";
  for (auto _ : state) {
    w.stl->Save(path);
    w.engine.Frame(1.0f / 60);
  }
  const auto bytes = static_cast<size_t>(std::filesystem::file_size(Folder() + "world.stl"));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["triangles"] = static_cast<double>((bytes - 84) / 50);
  WorldLabel(state, w);
}
BENCHMARK(BM_WorldStl)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WorldTexturedObj(benchmark::State& state) {
  World& w = WorldModel(static_cast<int>(state.range(0)));
  const std::string path = Folder() + "world.fbx";
  for (auto _ : state)
    if (!ObjExport::Save(*w.builder, path)) state.SkipWithError("export failed");
  WorldLabel(state, w);
}
BENCHMARK(BM_WorldTexturedObj)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The file exports as the File window runs them on its worker: a snapshot of the world, its
// mesh and the file. The glTF and 3MF of the 100^3 box should take at most twice the STL's
// time.
void BM_WorldFile(benchmark::State& state) {
  World& w = WorldModel(0);
  const auto format = static_cast<ExportFormat>(state.range(0));
  const std::string path = Folder() + "file.project";
  for (auto _ : state)
    if (!ModelExport::Write(ModelSnapshot::Of(*w.builder), format, path, {}))
      state.SkipWithError("export failed");
  const auto bytes = static_cast<size_t>(std::filesystem::file_size(ModelExport::OutputPath(format, path)));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["voxels"] = w.builder->VoxelCount();
  state.counters["file MB"] = static_cast<double>(bytes) / 1e6;
  state.SetLabel(std::string(ModelExport::Name(format)) + ", box 100^3");
}
BENCHMARK(BM_WorldFile)
    ->Arg(static_cast<int>(ExportFormat::kStl))
    ->Arg(static_cast<int>(ExportFormat::kGltf))
    ->Arg(static_cast<int>(ExportFormat::k3mf))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The Print window's check: snapshot, parts, contacts, pinches and the closed mesh.
void BM_WorldPrintCheck(benchmark::State& state) {
  World& w = WorldModel(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(PrintCheck::Run(ModelSnapshot::Of(*w.builder).voxels(), 1));
  WorldLabel(state, w);
}
BENCHMARK(BM_WorldPrintCheck)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The preview mesh: requests to every chunk and the frame that joins them into the holder.
void BM_WorldPreviewMesh(benchmark::State& state) {
  World& w = WorldModel(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    w.preview->Request(nullptr);
    w.engine.Frame(1.0f / 60);
  }
  WorldLabel(state, w);
}
BENCHMARK(BM_WorldPreviewMesh)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---------------------------------------------------------------------------------------
// The scattered million (bench/ScatteredModel.h: 1M voxels at random through 256^3, most faces
// open) exported in a child process, the world and its snapshot made before the clock starts,
// so that what is timed is the export alone and not the open of a project. peak_MB is the
// child's peak, the world included; export_MB what the export added to what was resident.

struct Scattered {
  World world;
  ModelSnapshot snapshot;
};

std::unique_ptr<Scattered> ScatteredWorld() {
  auto s = std::make_unique<Scattered>();
  MeshBuilder& b = *s->world.builder;
  {
    MeshBuilder::Bulk bulk(b);
    for (const bench::ModelVoxel& v : bench::ScatteredModel(20, 1000000, 256))
      b.AddVoxel(v.position, v.color, false);
  }
  s->snapshot = ModelSnapshot::Of(b);
  return s;
}

void ReportChild(benchmark::State& state, const bench::ChildResult& r, const std::string& file) {
  if (!r.ok) state.SkipWithError("the export failed");
  state.SetIterationTime(r.seconds);
  state.counters["peak_MB"] = r.peakBytes / 1e6;
  state.counters["export_MB"] = (r.peakBytes - r.startBytes) / 1e6;
  std::error_code ec;
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(file, ec)) / 1e6;
}

// The File window's exports: the OBJ should take at most 2 s.
void BM_ScatteredFile(benchmark::State& state) {
  const auto format = static_cast<ExportFormat>(state.range(0));
  const std::string path = Folder() + "scattered.project";
  for (auto _ : state) {
    const bench::ChildResult r = bench::RunInChild(ScatteredWorld, [&](std::unique_ptr<Scattered>& s) {
      return ModelExport::Write(s->snapshot, format, path, {});
    });
    ReportChild(state, r, ModelExport::OutputPath(format, path));
  }
  state.SetLabel(std::string(ModelExport::Name(format)) + ", scattered 1M");
}
BENCHMARK(BM_ScatteredFile)
    ->Arg(static_cast<int>(ExportFormat::kObj))
    ->Arg(static_cast<int>(ExportFormat::kStl))
    ->Arg(static_cast<int>(ExportFormat::kGltf))
    ->Arg(static_cast<int>(ExportFormat::k3mf))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// `convert --optimise`: at most 3 s and 1 GB.
void BM_ScatteredOptimisedStl(benchmark::State& state) {
  const std::string path = Folder() + "scattered-optimised.project";
  for (auto _ : state) {
    const bench::ChildResult r = bench::RunInChild(ScatteredWorld, [&](std::unique_ptr<Scattered>& s) {
      s->snapshot = {};
      return OptimisedStlExport::Write(*s->world.builder, path);
    });
    ReportChild(state, r, Folder() + "scattered-optimised.stl");
  }
}
BENCHMARK(BM_ScatteredOptimisedStl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Removes the files once the run is over. The folder's name is made first, so that it is
// still there when this goes (statics go in the reverse order of their making).
struct Cleanup {
  Cleanup() { Folder(); }
  ~Cleanup() {
    std::error_code ec;
    std::filesystem::remove_all(Folder(), ec);
  }
} cleanup;

}  // namespace
}  // namespace vw
