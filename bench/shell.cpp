// Cost of one visibility pass over many chunk-sized children, half of them out of view.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Rendering.h"
#include "shell/Cleaner.h"

namespace vw {
namespace {

void BM_CleanerPass(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  Engine engine;
  Cleaner* cleaner = nullptr;
  engine.RegisterScene(0, "bench", [&](Scene& s) {
    GameObject& cam = s.CreateGameObject("camera");
    cam.tag = "MainCamera";
    cam.AddComponent<Camera>();
    GameObject& holder = s.CreateGameObject("chunks");
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{0, 0, 0}, {14, 0, 0}, {14, 14, 14}};
    mesh->SetTriangles({0, 1, 2});
    mesh->RecalculateBounds();
    // A side x side grid of 14-unit chunks around the camera: about half lie behind it.
    for (int x = 0; x < side; ++x) {
      for (int z = 0; z < side; ++z) {
        GameObject& c = s.CreateGameObject("chunk", &holder.transform());
        c.transform().SetPosition({(x - side / 2) * 14.0f, 0, (z - side / 2) * 14.0f});
        c.AddComponent<MeshRenderer>();
        c.AddComponent<MeshCollider>().SetSharedMesh(mesh);
      }
    }
    cleaner = &holder.AddComponent<Cleaner>();
  });
  engine.LoadScene(0);
  for (auto _ : state) cleaner->Clean();
  state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_CleanerPass)->Arg(32)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vw
