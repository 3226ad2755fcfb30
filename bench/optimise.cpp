// Speed of the mesh operations: Simplify beside meshoptimizer's simplifier (at target error 0,
// so that it too may only remove vertices without changing the shape) on the welded editing
// surfaces of a 64³ box and of a 64 × 64 height field, and Weld of a million-vertex mesh.
#include <benchmark/benchmark.h>
#include <meshoptimizer.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Mesh.h"
#include "engine/Rendering.h"
#include "optimise/MeshOptimizer.h"
#include "world/MeshBuilder.h"

namespace vw {
namespace {

// A voxel model's editing surface, all chunks joined and then welded, as an export would
// hand it to Simplify.
template <class Fill>
Mesh WeldedSurface(Fill fill) {
  Engine engine;
  engine.RegisterScene(1, "Editing", [](Scene& s) {
    auto& b = s.CreateGameObject("World").AddComponent<MeshBuilder>();
    b.voxelMaterial = std::make_shared<Material>("Voxel");
  });
  MeshBuilder& builder = *engine.LoadScene(1).FindObjectOfType<MeshBuilder>();
  {
    MeshBuilder::Batch batch(builder);
    fill(builder);
    builder.Recalculate();
  }
  std::vector<MeshPtr> held;
  std::vector<const Mesh*> meshes;
  for (const Chunk& c : builder.chunks) {
    if (MeshPtr m = c.meshFilter ? c.meshFilter->GetMesh() : nullptr)
      meshes.push_back(held.emplace_back(m).get());
  }
  Mesh mesh = Mesh::Combine(meshes);
  Log::SetQuiet(true);
  MeshOptimizer::Weld(mesh, 0, 1);
  Log::SetQuiet(false);
  return mesh;
}

const Mesh& BoxSurface() {
  static const Mesh mesh = WeldedSurface([](MeshBuilder& b) {
    for (int x = 0; x < 64; ++x)
      for (int y = 0; y < 64; ++y)
        for (int z = 0; z < 64; ++z) b.AddVoxel(Vector3(float(x), float(y), float(z)), false);
  });
  return mesh;
}

// Rolling hills with terraces and a few cliffs: heights 1 to 24.
const Mesh& HeightField() {
  static const Mesh mesh = WeldedSurface([](MeshBuilder& b) {
    for (int x = 0; x < 64; ++x)
      for (int z = 0; z < 64; ++z) {
        double h = 12 + 7 * std::sin(x * 0.11) * std::cos(z * 0.09) + 4 * std::sin((x + 2 * z) * 0.05);
        int height = static_cast<int>(std::floor(h)) + ((x / 16 + z / 16) % 2 == 0 && x % 16 < 3 ? 3 : 0);
        for (int y = 0; y < height; ++y) b.AddVoxel(Vector3(float(x), float(y), float(z)), false);
      }
  });
  return mesh;
}

const Mesh& Input(int which) { return which == 0 ? BoxSurface() : HeightField(); }
const char* kInputNames[] = {"box64", "heightfield64"};

void BM_Simplify(benchmark::State& state) {
  const Mesh& input = Input(static_cast<int>(state.range(0)));
  state.SetLabel(kInputNames[state.range(0)]);
  size_t triangles = 0, vertices = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Mesh mesh = input;
    state.ResumeTiming();
    MeshOptimizer::Simplify(mesh);
    triangles = mesh.TriangleIndexCount() / 3;
    vertices = mesh.vertices.size();
  }
  state.counters["in_triangles"] = static_cast<double>(input.TriangleIndexCount() / 3);
  state.counters["out_triangles"] = static_cast<double>(triangles);
  state.counters["out_vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_Simplify)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_MeshoptSimplify(benchmark::State& state) {
  const Mesh& input = Input(static_cast<int>(state.range(0)));
  state.SetLabel(kInputNames[state.range(0)]);
  const std::vector<int32_t>& tris = input.GetTriangles();
  std::vector<unsigned int> indices(tris.begin(), tris.end());
  std::vector<unsigned int> out(indices.size());
  size_t count = 0;
  float error = 0;
  for (auto _ : state) {
    count = meshopt_simplify(out.data(), indices.data(), indices.size(), &input.vertices[0].x,
                             input.vertices.size(), sizeof(Vector3), 0, 0.0f, 0, &error);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["in_triangles"] = static_cast<double>(indices.size() / 3);
  state.counters["out_triangles"] = static_cast<double>(count / 3);
  state.counters["result_error"] = error;
}
BENCHMARK(BM_MeshoptSimplify)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// Unit quads with four vertices of their own, as the voxel meshes come, on the surface of a
// 205³ box: 1,008,600 vertices that weld to 252,152. Cells of edge 1 (the voxel grid) and of
// edge 0.01, which a dense grid could not hold (about 9e12 cells).
void BM_WeldMillionVertices(benchmark::State& state) {
  constexpr int n = 205;
  static const Mesh input = [] {
    Mesh mesh;
    std::vector<int32_t> tris;
    for (int axis = 0; axis < 3; ++axis)
      for (int side = 0; side < 2; ++side)
        for (int i = 0; i < n; ++i)
          for (int j = 0; j < n; ++j) {
            int u = (axis + 1) % 3, v = (axis + 2) % 3;
            Vector3 corner, du, dv;
            corner[axis] = static_cast<float>(side * n);
            corner[u] = static_cast<float>(i);
            corner[v] = static_cast<float>(j);
            du[u] = 1;
            dv[v] = 1;
            auto b = static_cast<int32_t>(mesh.vertices.size());
            mesh.vertices.insert(mesh.vertices.end(), {corner, corner + du, corner + dv, corner + du + dv});
            tris.insert(tris.end(), {b, b + 2, b + 1, b + 1, b + 2, b + 3});
          }
    mesh.SetTriangles(std::move(tris));
    return mesh;
  }();
  const float bucketStep = state.range(0) == 0 ? 1.0f : 0.01f;
  Log::SetQuiet(true);
  size_t welded = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Mesh mesh = input;
    state.ResumeTiming();
    MeshOptimizer::Weld(mesh, 0, bucketStep);
    welded = mesh.vertices.size();
  }
  Log::SetQuiet(false);
  state.counters["bucketStep"] = bucketStep;
  state.counters["in_vertices"] = static_cast<double>(input.vertices.size());
  state.counters["out_vertices"] = static_cast<double>(welded);
}
BENCHMARK(BM_WeldMillionVertices)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vw
