// Frames of the editing scene drawn by the window's own renderer on Mesa's software GL, by
// frame count: after two frames that build and upload the meshes, a fixed number of frames
// (the engine's frame at the replay's step, the scene drawn with the default anti-aliasing,
// finished and swapped; the widgets are not drawn) is timed as a whole. Needs an X server:
//   xvfb-run -a -s "-screen 0 1280x720x24" build/release/bench/bench_frames
// Models: the scattered million-voxel model (1M voxels at random through 256^3) and a solid
// 256^3 (16.7M voxels), seen whole from the camera's side of the model, and the scattered
// model from close by, where most of its chunks lie outside the view.
//
// Each run happens in a child process, after one with no model in it: the window's memory a
// voxel (window_B_per_voxel) is the difference of the two processes' peak resident memory
// over the voxels, with the meshes in system memory and, on software GL, their GPU copies.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ChildRun.h"
#include "ScatteredModel.h"
#include "app/SceneRenderer.h"
#include "app/Window.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "scenes/BuildSettings.h"
#include "scenes/EditorSession.h"
#include "shell/TutorialOnce.h"
#include "world/MeshBuilder.h"

namespace vw {
namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr float kStep = 1.0f / 60;

enum Model { kNone, kScattered, kSolid };

struct Pose {
  Vector3 position, target;
};

// The editing scene in a window, with the model in its world.
struct Frames {
  Window window;
  SceneRenderer renderer;
  EditorSession session;
  Engine engine;
  Scene* scene = nullptr;
  Pose pose;

  bool Open(Model model, const std::string& data) {
    std::string error;
    if (!window.Open("Voxelwright frames", kWidth, kHeight, false, error) || !renderer.Init(false, error))
      return false;
    window.Resize(kWidth, kHeight);
    engine.services().persistentDataPath = data;
    engine.services().screenWidth = kWidth;
    engine.services().screenHeight = kHeight;
    BuildSettings::RegisterScenes(engine, session);
    scene = &engine.LoadScene(BuildSettings::kEditingScene);
    engine.Frame(kStep);
    MeshBuilder* world = scene->FindObjectOfType<MeshBuilder>(true);
    if (!world) return false;
    if (model != kNone) {
      MeshBuilder::Bulk bulk(*world);
      for (const bench::ModelVoxel& v :
           model == kScattered ? bench::ScatteredModel(20, 1000000, 256) : bench::SolidModel(256))
        bulk.Add(v.position, v.color);
    }
    for (int i = 0; i < 2; ++i) Draw();
    return true;
  }

  void Draw() {
    engine.Frame(kStep);
    if (Camera* camera = scene->mainCamera()) {
      camera->transform().SetPosition(pose.position);
      camera->transform().LookAt(pose.target);
    }
    renderer.Render(scene, kWidth, kHeight, engine.services().antiAliasing);
    glFinish();
    window.Swap();
  }
};

// Seen whole: the model's bounding sphere inside the view's height, from above one corner.
Pose Whole() {
  const Vector3 centre(127.5f, 127.5f, 127.5f);
  return {centre + Vector3(-0.55f, 0.45f, -0.7f).Normalized() * 450.0f, centre};
}
// From close by, in front of one face, looking at a point of it.
Pose Close() { return {Vector3(100, 140, -40), Vector3(128, 128, 20)}; }

void Run(benchmark::State& state, Model model, Pose pose, int frames, int voxels) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs an X server (run under xvfb-run)");
    return;
  }
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("vw-bench-frames-" + std::to_string(::getpid()));
  std::filesystem::create_directories(data);
  std::ofstream(data / TutorialOnce::kFileName) << "seen\n";
  auto measure = [&](Model which) {
    return bench::RunInChild(
        [&] {
          SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
          auto f = std::make_unique<Frames>();
          f->pose = pose;
          if (!f->Open(which, data.string())) f.reset();
          return f;
        },
        [&](std::unique_ptr<Frames>& f) {
          if (!f) return false;
          for (int i = 0; i < frames; ++i) f->Draw();
          return glGetError() == GL_NO_ERROR;
        });
  };
  for (auto _ : state) {
    const bench::ChildResult empty = measure(kNone);
    const bench::ChildResult r = measure(model);
    if (!r.ok || !empty.ok) {
      state.SkipWithError("the window could not draw the model");
      break;
    }
    state.SetIterationTime(r.seconds / frames);
    state.counters["fps"] = frames / r.seconds;
    state.counters["peak_MB"] = r.peakBytes / 1e6;
    state.counters["window_B_per_voxel"] = (r.peakBytes - empty.peakBytes) / voxels;
  }
  std::filesystem::remove_all(data);
}

void BM_FramesScatteredWhole(benchmark::State& state) { Run(state, kScattered, Whole(), 10, 1000000); }
void BM_FramesScatteredClose(benchmark::State& state) { Run(state, kScattered, Close(), 10, 1000000); }
void BM_FramesSolid256Whole(benchmark::State& state) { Run(state, kSolid, Whole(), 30, 256 * 256 * 256); }
BENCHMARK(BM_FramesScatteredWhole)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FramesScatteredClose)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FramesSolid256Whole)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace vw
