#include "export/OptimisedStlExport.h"

#include <bit>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/FlatIndex.h"
#include "engine/Log.h"
#include "export/ExportPath.h"
#include "export/ModelSnapshot.h"
#include "meshfiles/MeshParts.h"
#include "meshfiles/StlWriter.h"
#include "optimise/MeshOptimizer.h"
#include "world/MeshBuilder.h"

namespace vw {

namespace {

// Voxels meshed at a time, and triangles flat-shaded at a time for the writer.
constexpr size_t kVoxelsPerPart = 1 << 14;
constexpr size_t kTrianglesPerPart = 1 << 16;

struct PositionHash {
  size_t operator()(const Vector3& p) const {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (float f : {p.x, p.y, p.z}) h = (h ^ std::bit_cast<uint32_t>(f + 0.0f)) * 0xBF58476D1CE4E5B9ull;
    return static_cast<size_t>(h ^ (h >> 31));
  }
};

// True when every voxel corner lies on the half-unit lattice where floats are exact: there
// two corners closer than the weld's distance are the same corner.
bool OnHalfLattice(const ModelSnapshot& model) {
  for (const MeshVoxel& v : model.voxels())
    for (float c : {v.position.x, v.position.y, v.position.z})
      if (!(std::fabs(c) < float(1 << 20)) || 2 * c != std::floor(2 * c)) return false;
  return true;
}

// The model's surface welded as MeshOptimizer::Weld welds it with cells of edge 1. On the half
// lattice that is each distinct position once, in order of first appearance, which is found
// a slice of the model at a time instead of from the whole mesh.
Mesh WeldedSurface(const ModelSnapshot& model) {
  Mesh mesh;
  if (!OnHalfLattice(model)) {
    mesh = std::move(*model.Surface(SurfaceMesher::Mode::kColored));
    MeshOptimizer::Weld(mesh, 0.001f, 1.0f);
    return mesh;
  }
  const MeshParts parts = model.SurfaceParts(SurfaceMesher::Mode::kColored, {}, kVoxelsPerPart);
  const size_t faces = model.FaceCount();
  std::vector<int32_t> triangles;
  triangles.reserve(faces * 6);
  FlatIndex<Vector3, PositionHash> seen(faces * 2);
  for (size_t k = 0; k < parts.count; ++k) {
    const auto part = parts.make(k);
    std::vector<int32_t> remap(part->vertices.size());
    for (size_t i = 0; i < part->vertices.size(); ++i) {
      const auto [index, added] = seen.Insert(part->vertices[i], static_cast<uint32_t>(mesh.vertices.size()));
      if (added) mesh.vertices.push_back(part->vertices[i]);
      remap[i] = static_cast<int32_t>(index);
    }
    for (int32_t i : part->GetTriangles()) triangles.push_back(remap[static_cast<size_t>(i)]);
  }
  Log::Info("Weld vert count: " + std::to_string(mesh.vertices.size()) + " vs. " + std::to_string(4 * faces));
  mesh.SetTriangles(std::move(triangles));
  mesh.RecalculateBounds();
  return mesh;
}

Mesh Simplified(MeshBuilder& builder) {
  Mesh mesh = WeldedSurface(ModelSnapshot::Of(builder));
  try {
    MeshOptimizer::Simplify(mesh);
  } catch (const std::exception& e) {
    Log::Warning(std::string("Optimised STL: simplification failed (") + e.what() +
                 "); writing the welded mesh");
  }
  return mesh;
}

// Triangles [begin, end) of `mesh`, each with three vertices of its own and its normal.
Mesh FlatShaded(const Mesh& mesh, size_t begin, size_t end) {
  const std::vector<int32_t>& t = mesh.GetTriangles();
  Mesh flat;
  flat.vertices.reserve(3 * (end - begin));
  flat.normals.reserve(3 * (end - begin));
  std::vector<int32_t> tris;
  tris.reserve(3 * (end - begin));
  for (size_t i = 3 * begin; i < 3 * end; i += 3) {
    const Vector3 a = mesh.vertices[t[i]], b = mesh.vertices[t[i + 1]], c = mesh.vertices[t[i + 2]];
    const Vector3 n = Vector3::Cross(b - a, c - a).Normalized();
    for (const Vector3& p : {a, b, c}) {
      tris.push_back(static_cast<int32_t>(flat.vertices.size()));
      flat.vertices.push_back(p);
      flat.normals.push_back(n);
    }
  }
  flat.SetTriangles(std::move(tris));
  flat.RecalculateBounds();
  return flat;
}

}  // namespace

Mesh OptimisedStlExport::Build(MeshBuilder& builder) {
  const Mesh mesh = Simplified(builder);
  return FlatShaded(mesh, 0, mesh.TriangleIndexCount() / 3);
}

bool OptimisedStlExport::Write(MeshBuilder& builder, const std::string& path) {
  const Mesh mesh = Simplified(builder);
  const size_t triangles = mesh.TriangleIndexCount() / 3;
  const MeshParts parts{(triangles + kTrianglesPerPart - 1) / kTrianglesPerPart,
                        [&](size_t k) -> std::shared_ptr<const Mesh> {
                          const size_t begin = k * kTrianglesPerPart;
                          return std::make_shared<Mesh>(
                              FlatShaded(mesh, begin, std::min(triangles, begin + kTrianglesPerPart)));
                        }};
  return StlWriter::WriteBinaryFile(ExportPath::WithExtension(path, ".stl"), parts, triangles);
}

}  // namespace vw
