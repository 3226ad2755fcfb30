#include "export/OptimisedStlExport.h"

#include <algorithm>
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
#include "meshfiles/PartPipeline.h"
#include "meshfiles/StlWriter.h"
#include "optimise/MeshOptimizer.h"
#include "world/MeshBuilder.h"

namespace vw {

namespace {

// Voxels meshed at a time, and triangles flat-shaded at a time for the writer.
constexpr size_t kVoxelsPerPart = 1 << 14;
constexpr size_t kTrianglesPerPart = 1 << 16;
// Pieces of the surface simplified together: enough triangles that a group outweighs its
// set-up, and enough groups to share among the workers.
constexpr size_t kTrianglesPerGroup = 1 << 15;
constexpr size_t kMostGroups = 256;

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
Mesh WeldedSurface(const ModelSnapshot& model, bool onHalfLattice) {
  Mesh mesh;
  if (!onHalfLattice) {
    mesh = std::move(*model.Surface(SurfaceMesher::Mode::kColored));
    MeshOptimizer::Weld(mesh, 0.001f, 1.0f);
    return mesh;
  }
  const MeshParts parts = model.SurfaceParts(SurfaceMesher::Mode::kColored, {}, kVoxelsPerPart);
  const size_t faces = model.FaceCount();
  std::vector<int32_t> triangles;
  triangles.reserve(faces * 6);
  FlatIndex<Vector3, PositionHash> seen(faces);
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

// The welded surface's connected pieces, gathered into groups of about kTrianglesPerGroup
// triangles in order of their first vertex: each group's vertices (ascending) and triangles
// (in mesh order).
struct PieceGroups {
  std::vector<std::vector<int32_t>> vertices, triangles;
};

PieceGroups GroupPieces(const Mesh& mesh) {
  const std::vector<int32_t>& t = mesh.GetTriangles();
  const size_t n = mesh.vertices.size();
  std::vector<int32_t> parent(n);
  for (size_t i = 0; i < n; ++i) parent[i] = static_cast<int32_t>(i);
  auto root = [&](int32_t v) {
    while (parent[v] != v) v = parent[v] = parent[parent[v]];
    return v;
  };
  for (size_t i = 0; i < t.size(); i += 3)
    for (size_t k = 1; k < 3; ++k) {
      const int32_t a = root(t[i]), b = root(t[i + k]);
      if (a != b) parent[std::max(a, b)] = std::min(a, b);
    }
  // The root is each piece's first vertex; triangles are counted there.
  std::vector<int32_t> load(n, 0);
  for (size_t i = 0; i < t.size(); i += 3) ++load[root(t[i])];
  const size_t perGroup = std::max<size_t>(kTrianglesPerGroup, t.size() / 3 / kMostGroups + 1);
  PieceGroups groups;
  std::vector<int32_t>& group = load;  // from here on: the group of each piece's first vertex
  size_t filled = perGroup;
  for (size_t v = 0; v < n; ++v) {
    if (root(static_cast<int32_t>(v)) != static_cast<int32_t>(v)) continue;
    if (filled >= perGroup) {
      groups.vertices.emplace_back();
      groups.triangles.emplace_back();
      filled = 0;
    }
    filled += static_cast<size_t>(load[v]);
    group[v] = static_cast<int32_t>(groups.vertices.size() - 1);
  }
  for (size_t v = 0; v < n; ++v)
    groups.vertices[group[root(static_cast<int32_t>(v))]].push_back(static_cast<int32_t>(v));
  for (size_t i = 0; i < t.size(); i += 3)
    groups.triangles[group[root(t[i])]].push_back(static_cast<int32_t>(i / 3));
  return groups;
}

// What Simplify makes of `mesh`, a group of its pieces at a time on worker threads. Simplify
// never looks beyond a vertex's own piece, keeps the surviving vertices in order and writes
// each triangle when it meets the triangle's first vertex in that order; so the whole mesh's
// result is the groups' results with their vertices interleaved in mesh order and their
// triangles in order of their first vertex. The welded positions are distinct, which tells
// each group's survivors by position. Throws as Simplify throws.
void SimplifyInGroups(Mesh& mesh) {
  const PieceGroups groups = GroupPieces(mesh);
  if (groups.vertices.size() <= 1) return MeshOptimizer::Simplify(mesh);
  const std::vector<int32_t>& t = mesh.GetTriangles();
  const size_t n = mesh.vertices.size();
  std::vector<int32_t> local(n);
  for (const auto& members : groups.vertices)
    for (size_t i = 0; i < members.size(); ++i) local[members[i]] = static_cast<int32_t>(i);

  // Per group: the mesh index of each survivor, and the triangles in mesh indices.
  std::vector<std::vector<int32_t>> survivors(groups.vertices.size()), kept(groups.vertices.size());
  PartPipeline::Run(
      groups.vertices.size(),
      [&](size_t g) {
        const std::vector<int32_t>& members = groups.vertices[g];
        Mesh part;
        part.vertices.reserve(members.size());
        for (int32_t v : members) part.vertices.push_back(mesh.vertices[v]);
        std::vector<int32_t> tris;
        tris.reserve(3 * groups.triangles[g].size());
        for (int32_t f : groups.triangles[g])
          for (int k = 0; k < 3; ++k) tris.push_back(local[t[3 * static_cast<size_t>(f) + k]]);
        part.SetTriangles(std::move(tris));
        MeshOptimizer::Simplify(part);
        std::vector<int32_t>& mine = survivors[g];
        mine.reserve(part.vertices.size());
        for (size_t i = 0, j = 0; i < members.size() && j < part.vertices.size(); ++i)
          if (mesh.vertices[members[i]] == part.vertices[j]) mine.push_back(members[i]), ++j;
        if (mine.size() != part.vertices.size()) throw std::runtime_error("Simplify moved a vertex.");
        std::vector<int32_t>& out = kept[g];
        out.reserve(part.TriangleIndexCount());
        for (int32_t i : part.GetTriangles()) out.push_back(mine[static_cast<size_t>(i)]);
        return std::string();
      },
      [](size_t, std::string&) { return true; });

  // The survivors' new indices in mesh order, and the triangles placed by first vertex.
  std::vector<int32_t> final(n, -1);
  std::vector<size_t> start(n + 1, 0);
  for (const auto& mine : survivors)
    for (int32_t v : mine) final[v] = 0;
  std::vector<Vector3> positions;
  for (size_t v = 0; v < n; ++v)
    if (final[v] == 0) {
      final[v] = static_cast<int32_t>(positions.size());
      positions.push_back(mesh.vertices[v]);
    }
  auto first = [](const std::vector<int32_t>& out, size_t i) {
    return std::min({out[i], out[i + 1], out[i + 2]});
  };
  for (const auto& out : kept)
    for (size_t i = 0; i < out.size(); i += 3) ++start[static_cast<size_t>(first(out, i)) + 1];
  for (size_t v = 0; v < n; ++v) start[v + 1] += start[v];
  std::vector<int32_t> result(3 * start[n]);
  for (const auto& out : kept)
    for (size_t i = 0; i < out.size(); i += 3) {
      size_t& at = start[static_cast<size_t>(first(out, i))];
      for (int k = 0; k < 3; ++k) result[3 * at + k] = final[out[i + k]];
      ++at;
    }
  mesh.Clear();
  mesh.vertices = std::move(positions);
  mesh.SetTriangles(std::move(result));
  mesh.RecalculateBounds();
}

Mesh Simplified(MeshBuilder& builder) {
  const ModelSnapshot model = ModelSnapshot::Of(builder);
  const bool distinct = OnHalfLattice(model);
  Mesh mesh = WeldedSurface(model, distinct);
  try {
    if (distinct)
      SimplifyInGroups(mesh);
    else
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
                        },
                        {}};
  return StlWriter::WriteBinaryFile(ExportPath::WithExtension(path, ".stl"), parts, triangles);
}

}  // namespace vw
