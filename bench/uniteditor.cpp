// Speed of the unit holder: one add on a model of n units (a whole rebuild of mesh, collider
// and materials), a hollow pass and a touch ray against the holder's collider.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Rendering.h"
#include "uniteditor/Holder.h"

namespace vw {
namespace {

struct Units {
  explicit Units(int n) {
    engine.RegisterScene(1, "units", [this](Scene& s) {
      auto& o = s.CreateGameObject("Holder");
      o.AddComponent<MeshFilter>();
      o.AddComponent<MeshCollider>();
      o.AddComponent<MeshRenderer>();
      holder = &o.AddComponent<Holder>();
      holder->units = &model;
    });
    engine.LoadScene(1);
    engine.Frame(0.02f);
    // A solid block of about n units on the grid of spacing 2.
    int edge = 1;
    while (edge * edge * edge < n) ++edge;
    model.clear();
    for (int i = 0; i < n; ++i)
      model.push_back(std::make_shared<Unit>(
          Vector3(2.0f * (i % edge), 2.0f * (i / edge % edge), 2.0f * (i / (edge * edge))), Color::White()));
    holder->RecalculateAll();
  }
  UnitList model;  // before the engine: the scene's holder shows it
  Engine engine;
  Holder* holder = nullptr;
};

void BM_AddOneUnit(benchmark::State& state) {
  Units units(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    units.holder->Add(Vector3(-100, 0, 0));
    state.PauseTiming();
    units.model.pop_back();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AddOneUnit)->Arg(100)->Arg(1000)->Arg(8000)->Unit(benchmark::kMicrosecond);

void BM_HollowAll(benchmark::State& state) {
  Units units(static_cast<int>(state.range(0)));
  auto saved = units.model;
  for (auto _ : state) {
    units.holder->Hollow(HollowMode::All);
    state.PauseTiming();
    units.model = saved;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HollowAll)->Arg(125)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_RayAgainstUnits(benchmark::State& state) {
  Units units(static_cast<int>(state.range(0)));
  Scene& scene = *units.engine.activeScene();
  Ray ray(Vector3(-50, 3, 3), Vector3(1, 0.01f, 0.02f));
  RaycastHit hit;
  for (auto _ : state) benchmark::DoNotOptimize(scene.physics().Raycast(ray, hit, 9999.9f));
}
BENCHMARK(BM_RayAgainstUnits)->Arg(1000)->Arg(8000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vw
