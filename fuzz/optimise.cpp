// Reads arbitrary bytes as a small mesh (positions on a coarse lattice, so that flat regions,
// creases and coincident vertices are common) and welds and simplifies it. Simplify either
// fails with one of its errors and leaves the mesh as it was, or returns a mesh whose
// positions are input positions and whose triangles, no more than before, name its vertices.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "engine/Log.h"
#include "engine/Mesh.h"
#include "optimise/MeshOptimizer.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void SimplifyAndCheck(vw::Mesh& mesh) {
  const vw::Mesh before = mesh;
  try {
    vw::MeshOptimizer::Simplify(mesh);
  } catch (const std::runtime_error&) {
    Check(mesh.vertices == before.vertices && mesh.GetAllTriangles() == before.GetAllTriangles());
    return;
  }
  Check(mesh.vertices.size() <= before.vertices.size());
  for (const vw::Vector3& p : mesh.vertices) {
    Check(std::find(before.vertices.begin(), before.vertices.end(), p) != before.vertices.end());
  }
  const std::vector<int32_t>& tris = mesh.GetTriangles();
  Check(tris.size() % 3 == 0 && tris.size() <= before.TriangleIndexCount());
  for (int32_t i : tris) Check(i >= 0 && static_cast<size_t>(i) < mesh.vertices.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int sink = vw::Log::PushSink([](const vw::LogEntry&) {});
  (void)sink;
  if (size < 1) return 0;
  // First byte: vertex count (1..32); then a byte per vertex (x, y, z in 0..3, 0..3, 0..1 and
  // a half-step nudge); the rest are triangle indices.
  const size_t vertexCount = data[0] % 32 + 1;
  if (size < 1 + vertexCount) return 0;
  vw::Mesh mesh;
  for (size_t i = 0; i < vertexCount; ++i) {
    uint8_t b = data[1 + i];
    float nudge = (b & 0x80) ? 0.5f : 0.0f;
    mesh.vertices.push_back({static_cast<float>(b & 3) + nudge, static_cast<float>((b >> 2) & 3),
                             static_cast<float>((b >> 4) & 1) + ((b & 0x40) ? 0.01f : 0.0f)});
  }
  std::vector<int32_t> tris;
  for (size_t k = 1 + vertexCount; k + 2 < size && tris.size() < 3 * 64; k += 3) {
    for (int j = 0; j < 3; ++j) tris.push_back(data[k + j] % vertexCount);
  }
  mesh.SetTriangles(tris);

  vw::Mesh unwelded = mesh;
  SimplifyAndCheck(unwelded);
  vw::MeshOptimizer::Weld(mesh, 0, 1);
  Check(mesh.vertices.size() <= vertexCount && mesh.TriangleIndexCount() == tris.size());
  SimplifyAndCheck(mesh);
  return 0;
}
