#include "export/OptimisedStlExport.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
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

// Triangles flat-shaded at a time for the writer (about that many: a part of the grouped
// surface ends with a vertex).
constexpr size_t kTrianglesPerPart = 1 << 16;
// Pieces of the surface simplified together: enough triangles that a group outweighs its
// set-up, and enough groups to share among the workers.
constexpr size_t kTrianglesPerGroup = 1 << 15;
constexpr size_t kMostGroups = 256;
// A table of every corner cell of the model's box, 4 bytes a cell, is used while it takes no
// more than this many cells a face; beyond that (models spread thinly through a large box)
// the corners are hashed.
constexpr double kCornerCellsPerFace = 8;
constexpr uint32_t kNone = UINT32_MAX;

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

// The corner cells of a model of whole-number voxels: cell (0, 0, 0) holds the corner half a
// unit below the lowest voxel on every axis.
struct CornerGrid {
  int64_t lo[3] = {0, 0, 0}, size[3] = {0, 0, 0};
  // The cell of the voxel's corner low on every axis.
  size_t Cell(const Vector3& voxel) const {
    const int64_t x = static_cast<int64_t>(voxel.x) - lo[0];
    const int64_t y = static_cast<int64_t>(voxel.y) - lo[1];
    const int64_t z = static_cast<int64_t>(voxel.z) - lo[2];
    return static_cast<size_t>(x + size[0] * (y + size[1] * z));
  }
  // From that cell to the cell of cube corner c (see CubeQuads).
  size_t Step(int c) const {
    return static_cast<size_t>((c & 1) + ((c >> 1) & 1) * size[0] + ((c >> 2) & 1) * size[0] * size[1]);
  }
};

// The quads the mesher makes of a voxel's faces, by the voxel's eight corners: corner c lies
// half a unit up along x, y and z where bit 0, 1 and 2 of c are set, and down where not.
struct CubeQuads {
  int corner[6][4];        // per face, its corners in vertex order
  Vector3 offset[6][4];    // the same from the voxel's position
  int32_t pattern[6][6];   // the face's triangles as numbers of its corners
};

CubeQuads MakeCubeQuads() {
  CubeQuads q{};
  for (int f = 0; f < 6; ++f) {
    SurfaceMesher::Quad(Vector3::Zero(), f, q.offset[f], q.pattern[f]);
    for (int k = 0; k < 4; ++k) {
      const Vector3& o = q.offset[f][k];
      q.corner[f][k] = int{o.x > 0} | int{o.y > 0} << 1 | int{o.z > 0} << 2;
    }
  }
  return q;
}

// The grid of the voxels' corners when the voxels have whole-number positions and the grid is
// small enough for its table (CornerGrid::size all zero otherwise).
CornerGrid CornerGridOf(const ModelSnapshot& model, size_t faces) {
  float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
  for (const MeshVoxel& v : model.voxels()) {
    if (!(v.directions.bits() & Directions::kFaceMask)) continue;
    const float c[3] = {v.position.x, v.position.y, v.position.z};
    for (int a = 0; a < 3; ++a) {
      if (c[a] != std::floor(c[a])) return {};
      lo[a] = std::min(lo[a], c[a]);
      hi[a] = std::max(hi[a], c[a]);
    }
  }
  CornerGrid grid;
  double cells = 1;
  for (int a = 0; a < 3; ++a) {
    if (!(lo[a] <= hi[a])) return {};
    grid.lo[a] = static_cast<int64_t>(lo[a]);
    grid.size[a] = static_cast<int64_t>(hi[a]) - grid.lo[a] + 2;
    cells *= static_cast<double>(grid.size[a]);
  }
  if (cells > kCornerCellsPerFace * static_cast<double>(faces) + 4096) return {};
  return grid;
}

// Connected pieces of a mesh's vertices as a forest in which every link leads to a smaller
// vertex, so that each piece's root is its first vertex.
class Pieces {
 public:
  void Reserve(size_t vertices) { parent_.reserve(vertices); }
  void Add() { parent_.push_back(static_cast<int32_t>(parent_.size())); }
  // Joins the pieces of the four vertices.
  void Join(const int32_t (&v)[4]) {
    int32_t a = Root(v[0]);
    for (int k = 1; k < 4; ++k) {
      const int32_t b = Root(v[k]);
      if (a != b) {
        At(std::max(a, b)) = std::min(a, b);
        a = std::min(a, b);
      }
    }
  }
  // Every vertex's root.
  std::vector<int32_t> Roots() && {
    // In ascending order each link already names a root once it is followed once.
    for (int32_t& p : parent_) p = parent_[static_cast<size_t>(p)];
    return std::move(parent_);
  }

 private:
  int32_t Root(int32_t v) {
    while (At(v) != v) v = At(v) = At(At(v));
    return v;
  }
  int32_t& At(int32_t v) { return parent_[static_cast<size_t>(v)]; }
  std::vector<int32_t> parent_;
};

// The model's surface welded as MeshOptimizer::Weld welds it with cells of edge 1. On the half
// lattice that is each distinct position once, in order of first appearance; the corners are
// taken from the voxels as the mesher makes them, by a table of corner cells or a hash, and
// `pieces` (when given) receives the welded surface's connected pieces.
Mesh WeldedSurface(const ModelSnapshot& model, bool onHalfLattice, Pieces* pieces = nullptr) {
  Mesh mesh;
  if (!onHalfLattice) {
    mesh = std::move(*model.Surface(SurfaceMesher::Mode::kColored));
    MeshOptimizer::Weld(mesh, 0.001f, 1.0f);
    return mesh;
  }
  const size_t faces = model.FaceCount();
  const std::vector<MeshVoxel>& voxels = model.voxels();
  std::vector<int32_t> triangles(faces * 6);
  // Room for every corner apart; only what is filled is ever touched.
  mesh.vertices.reserve(faces * 4);
  if (pieces) pieces->Reserve(faces * 4);
  auto add = [&](const Vector3& corner) {
    mesh.vertices.push_back(corner);
    if (pieces) pieces->Add();
    return static_cast<uint32_t>(mesh.vertices.size() - 1);
  };
  // indexOf(voxel, corner, position) welds a corner of a voxel (CubeQuads numbering), each at
  // most once a voxel, in order of first appearance; prefetch(voxel) hints at the corners of
  // a voxel some way ahead.
  auto weld = [&](auto&& indexOf, auto&& prefetch) {
    constexpr size_t kAhead = 8;
    const CubeQuads cube = MakeCubeQuads();
    int32_t* out = triangles.data();
    for (size_t i = 0; i < voxels.size(); ++i) {
      if (i + kAhead < voxels.size()) prefetch(voxels[i + kAhead]);
      const MeshVoxel& v = voxels[i];
      const unsigned open = v.directions.bits() & Directions::kFaceMask;
      int32_t index[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
      for (int f = 0; open >> f; ++f) {
        if (!((open >> f) & 1u)) continue;
        int32_t quad[4];
        for (int k = 0; k < 4; ++k) {
          int32_t& at = index[cube.corner[f][k]];
          if (at < 0) {
            const Vector3& o = cube.offset[f][k];
            at = static_cast<int32_t>(
                indexOf(v, cube.corner[f][k], Vector3(v.position.x + o.x, v.position.y + o.y, v.position.z + o.z)));
          }
          quad[k] = at;
        }
        for (int t = 0; t < 6; ++t) out[t] = quad[cube.pattern[f][t]];
        if (pieces) pieces->Join(quad);
        out += 6;
      }
    }
  };
  const CornerGrid grid = CornerGridOf(model, faces);
  if (grid.size[0] > 0) {
    std::vector<uint32_t> cells(static_cast<size_t>(grid.size[0] * grid.size[1] * grid.size[2]), kNone);
    size_t step[8];
    for (int c = 0; c < 8; ++c) step[c] = grid.Step(c);
    weld(
        [&](const MeshVoxel& v, int corner, const Vector3& position) {
          uint32_t& index = cells[grid.Cell(v.position) + step[corner]];
          if (index == kNone) index = add(position);
          return index;
        },
        [&](const MeshVoxel& v) {
          // The table is far bigger than the cache; a voxel's corners lie in about four lines.
          const size_t cell = grid.Cell(v.position);
          for (int c : {0, 2, 4, 6}) __builtin_prefetch(&cells[cell + step[c]]);
        });
  } else {
    FlatIndex<Vector3, PositionHash> seen(faces);
    weld(
        [&](const MeshVoxel&, int, const Vector3& position) {
          const auto [index, added] = seen.Insert(position, static_cast<uint32_t>(mesh.vertices.size()));
          if (added) add(position);
          return index;
        },
        [](const MeshVoxel&) {});
  }
  Log::Info("Weld vert count: " + std::to_string(mesh.vertices.size()) + " vs. " + std::to_string(4 * faces));
  mesh.SetTriangles(std::move(triangles));
  mesh.RecalculateBounds();
  return mesh;
}

// The welded surface's connected pieces, gathered into groups of about kTrianglesPerGroup
// triangles in order of their first vertex: each vertex's group, and per group its vertices
// (ascending) and its triangles (in mesh order), one group after the other.
struct PieceGroups {
  size_t count = 0;
  std::vector<uint32_t> groupOf;
  std::vector<int32_t> vertices, triangles;
  std::vector<size_t> vertexStart, triangleStart;  // count + 1 each
};

PieceGroups GroupPieces(const Mesh& mesh, Pieces pieces) {
  const std::vector<int32_t>& t = mesh.GetTriangles();
  const size_t n = mesh.vertices.size();
  std::vector<int32_t> root = std::move(pieces).Roots();
  // Triangles are counted at each piece's root.
  std::vector<uint32_t> load(n, 0);
  for (size_t i = 0; i < t.size(); i += 3) ++load[static_cast<size_t>(root[static_cast<size_t>(t[i])])];
  const size_t perGroup = std::max<size_t>(kTrianglesPerGroup, t.size() / 3 / kMostGroups + 1);
  PieceGroups groups;
  std::vector<uint32_t>& group = load;  // from here on: the group of each piece's root
  size_t filled = perGroup;
  for (size_t v = 0; v < n; ++v) {
    if (root[v] != static_cast<int32_t>(v)) continue;
    if (filled >= perGroup) {
      ++groups.count;
      filled = 0;
    }
    filled += load[v];
    group[v] = static_cast<uint32_t>(groups.count - 1);
  }
  groups.groupOf.resize(n);
  for (size_t v = 0; v < n; ++v) groups.groupOf[v] = group[static_cast<size_t>(root[v])];
  std::vector<uint32_t>().swap(load);
  std::vector<int32_t>().swap(root);

  // Counted, then placed: each group's share of the two lists.
  auto place = [&](size_t items, auto&& groupOfItem, std::vector<int32_t>& list, std::vector<size_t>& start) {
    start.assign(groups.count + 1, 0);
    for (size_t i = 0; i < items; ++i) ++start[groupOfItem(i) + 1];
    for (size_t g = 0; g < groups.count; ++g) start[g + 1] += start[g];
    std::vector<size_t> at(start.begin(), start.end() - 1);
    list.resize(items);
    for (size_t i = 0; i < items; ++i) list[at[groupOfItem(i)]++] = static_cast<int32_t>(i);
  };
  place(n, [&](size_t v) { return groups.groupOf[v]; }, groups.vertices, groups.vertexStart);
  place(
      t.size() / 3, [&](size_t f) { return groups.groupOf[static_cast<size_t>(t[3 * f])]; }, groups.triangles,
      groups.triangleStart);
  return groups;
}

int32_t FirstVertex(const int32_t* triangle) { return std::min({triangle[0], triangle[1], triangle[2]}); }

// Triangles [begin, end) of `t`, with the positions `p`, each with three vertices of its own
// and its normal.
Mesh FlatShaded(const std::vector<Vector3>& p, const int32_t* t, size_t begin, size_t end) {
  Mesh flat;
  flat.vertices.reserve(3 * (end - begin));
  flat.normals.reserve(3 * (end - begin));
  std::vector<int32_t> tris(3 * (end - begin));
  for (size_t i = 3 * begin; i < 3 * end; i += 3) {
    const Vector3 a = p[t[i]], b = p[t[i + 1]], c = p[t[i + 2]];
    const Vector3 n = Vector3::Cross(b - a, c - a).Normalized();
    for (const Vector3& q : {a, b, c}) {
      flat.vertices.push_back(q);
      flat.normals.push_back(n);
    }
  }
  for (size_t i = 0; i < tris.size(); ++i) tris[i] = static_cast<int32_t>(i);
  flat.SetTriangles(std::move(tris));
  flat.RecalculateBounds();
  return flat;
}

// The simplified surface's triangles, flat-shaded in parts for the writer.
struct Facets {
  size_t count = 0;
  MeshParts parts;
};

// A mesh's triangles in order.
Facets FacetsOf(Mesh mesh) {
  auto whole = std::make_shared<const Mesh>(std::move(mesh));
  const size_t triangles = whole->TriangleIndexCount() / 3;
  return {triangles,
          {(triangles + kTrianglesPerPart - 1) / kTrianglesPerPart,
           [whole, triangles](size_t k) -> std::shared_ptr<const Mesh> {
             const size_t begin = k * kTrianglesPerPart;
             return std::make_shared<Mesh>(FlatShaded(whole->vertices, whole->GetTriangles().data(), begin,
                                                      std::min(triangles, begin + kTrianglesPerPart)));
           },
           {}}};
}

// The groups' simplified triangles (in welded vertices, each group's ordered by first vertex)
// read as the whole mesh's: ordered by first vertex, those of one vertex all from the group
// of its piece. A part is a run of vertices; it starts with every group's place there.
struct MergedGroups {
  std::vector<Vector3> positions;
  std::vector<uint32_t> groupOf;
  std::vector<std::vector<int32_t>> kept;
  std::vector<size_t> partStart;                  // first vertex of each part, then the end
  std::vector<std::vector<size_t>> partCursors;   // per part, the place in every group

  // Calls take(group, first index) for each triangle of the vertices [begin, end) in order,
  // advancing `cursors` from where the run starts.
  template <class Take>
  void Walk(size_t begin, size_t end, std::vector<size_t>& cursors, Take&& take) const {
    for (size_t v = begin; v < end; ++v) {
      const uint32_t g = groupOf[v];
      const std::vector<int32_t>& out = kept[g];
      size_t& at = cursors[g];
      while (at < out.size() && static_cast<size_t>(FirstVertex(&out[at])) == v) {
        take(g, at);
        at += 3;
      }
    }
  }
};

Facets FacetsOf(std::shared_ptr<MergedGroups> merged) {
  MergedGroups& m = *merged;
  const size_t n = m.groupOf.size();
  std::vector<size_t> cursors(m.kept.size(), 0);
  size_t total = 0, inPart = 0;
  m.partStart.push_back(0);
  m.partCursors.push_back(cursors);
  for (size_t v = 0; v < n; ++v) {
    m.Walk(v, v + 1, cursors, [&](uint32_t, size_t) { ++inPart; });
    if (inPart >= kTrianglesPerPart || (v + 1 == n && inPart > 0)) {
      total += inPart;
      inPart = 0;
      m.partStart.push_back(v + 1);
      m.partCursors.push_back(cursors);
    }
  }
  size_t kept = 0;
  for (const auto& out : m.kept) kept += out.size() / 3;
  if (kept != total) throw std::runtime_error("a group kept a triangle of another group's vertex.");
  m.partCursors.pop_back();
  return {total,
          {m.partStart.size() - 1,
           [merged](size_t k) -> std::shared_ptr<const Mesh> {
             const MergedGroups& m = *merged;
             std::vector<size_t> cursors = m.partCursors[k];
             std::vector<int32_t> tris;
             m.Walk(m.partStart[k], m.partStart[k + 1], cursors, [&](uint32_t g, size_t at) {
               tris.insert(tris.end(), m.kept[g].begin() + static_cast<ptrdiff_t>(at),
                           m.kept[g].begin() + static_cast<ptrdiff_t>(at + 3));
             });
             return std::make_shared<Mesh>(FlatShaded(m.positions, tris.data(), 0, tris.size() / 3));
           },
           {}}};
}

// What Simplify makes of `mesh`, a group of its pieces at a time on worker threads. Simplify
// never looks beyond a vertex's own piece, keeps the surviving vertices in order and writes
// each triangle when it meets the triangle's first vertex in that order; so the whole mesh's
// result is the groups' results with their vertices interleaved in mesh order and their
// triangles in order of their first vertex. The welded positions are distinct, which tells
// each group's survivors by position. Throws as Simplify throws, leaving `mesh` as it was.
Facets SimplifyInGroups(Mesh& mesh, Pieces pieces) {
  std::vector<std::vector<int32_t>> kept;
  std::vector<uint32_t> groupOf;
  {
    PieceGroups groups = GroupPieces(mesh, std::move(pieces));
    if (groups.count <= 1) {
      MeshOptimizer::Simplify(mesh);
      return FacetsOf(std::move(mesh));
    }
    const std::vector<int32_t>& t = mesh.GetTriangles();
    std::vector<int32_t> local(mesh.vertices.size());
    for (size_t g = 0; g < groups.count; ++g)
      for (size_t i = groups.vertexStart[g]; i < groups.vertexStart[g + 1]; ++i)
        local[static_cast<size_t>(groups.vertices[i])] = static_cast<int32_t>(i - groups.vertexStart[g]);

    kept.resize(groups.count);
    PartPipeline::Run(
        groups.count,
        [&](size_t g) {
          const int32_t* members = groups.vertices.data() + groups.vertexStart[g];
          const size_t memberCount = groups.vertexStart[g + 1] - groups.vertexStart[g];
          Mesh part;
          part.vertices.reserve(memberCount);
          for (size_t i = 0; i < memberCount; ++i) part.vertices.push_back(mesh.vertices[members[i]]);
          std::vector<int32_t> tris;
          tris.reserve(3 * (groups.triangleStart[g + 1] - groups.triangleStart[g]));
          for (size_t i = groups.triangleStart[g]; i < groups.triangleStart[g + 1]; ++i) {
            const size_t f = static_cast<size_t>(groups.triangles[i]);
            for (size_t k = 0; k < 3; ++k) tris.push_back(local[static_cast<size_t>(t[3 * f + k])]);
          }
          part.SetTriangles(std::move(tris));
          MeshOptimizer::Simplify(part);
          std::vector<int32_t> mine;  // the welded vertex of each survivor
          mine.reserve(part.vertices.size());
          for (size_t i = 0, j = 0; i < memberCount && j < part.vertices.size(); ++i)
            if (mesh.vertices[members[i]] == part.vertices[j]) mine.push_back(members[i]), ++j;
          if (mine.size() != part.vertices.size()) throw std::runtime_error("Simplify moved a vertex.");
          std::vector<int32_t>& out = kept[g];
          out.reserve(part.TriangleIndexCount());
          for (int32_t i : part.GetTriangles()) out.push_back(mine[static_cast<size_t>(i)]);
          bool ordered = true;
          for (size_t i = 3; i < out.size() && ordered; i += 3)
            ordered = FirstVertex(&out[i - 3]) <= FirstVertex(&out[i]);
          if (!ordered) {
            std::vector<std::array<int32_t, 3>> sorted(out.size() / 3);
            std::memcpy(sorted.data(), out.data(), out.size() * sizeof(int32_t));
            std::stable_sort(sorted.begin(), sorted.end(),
                             [](const auto& a, const auto& b) { return FirstVertex(a.data()) < FirstVertex(b.data()); });
            std::memcpy(out.data(), sorted.data(), out.size() * sizeof(int32_t));
          }
          return std::string();
        },
        [](size_t, std::string&) { return true; });
    groupOf = std::move(groups.groupOf);
  }
  auto merged = std::make_shared<MergedGroups>();
  merged->groupOf = std::move(groupOf);
  merged->kept = std::move(kept);
  Facets facets = FacetsOf(merged);
  merged->positions = std::move(mesh.vertices);
  mesh.Clear();
  return facets;
}

Facets Simplified(MeshBuilder& builder) {
  Mesh mesh;
  Pieces pieces;
  bool distinct = false;
  {
    const ModelSnapshot model = ModelSnapshot::Of(builder);
    distinct = OnHalfLattice(model);
    mesh = WeldedSurface(model, distinct, distinct ? &pieces : nullptr);
  }
  try {
    if (distinct) return SimplifyInGroups(mesh, std::move(pieces));
    MeshOptimizer::Simplify(mesh);
  } catch (const std::exception& e) {
    Log::Warning(std::string("Optimised STL: simplification failed (") + e.what() +
                 "); writing the welded mesh");
  }
  return FacetsOf(std::move(mesh));
}

}  // namespace

Mesh OptimisedStlExport::Build(MeshBuilder& builder) {
  const Facets facets = Simplified(builder);
  std::vector<std::shared_ptr<const Mesh>> parts;
  std::vector<const Mesh*> meshes;
  for (size_t k = 0; k < facets.parts.count; ++k) meshes.push_back(parts.emplace_back(facets.parts.make(k)).get());
  Mesh flat = Mesh::Combine(meshes);
  flat.RecalculateBounds();
  return flat;
}

bool OptimisedStlExport::Write(MeshBuilder& builder, const std::string& path) {
  const Facets facets = Simplified(builder);
  return StlWriter::WriteBinaryFile(ExportPath::WithExtension(path, ".stl"), facets.parts, facets.count);
}

}  // namespace vw
