#include "export/OptimisedStlExport.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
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

// Triangles of a whole mesh flat-shaded at a time for the writer (the grouped surface's parts
// are runs of vertices, one a group).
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
  int corner[6][4];       // per face, its corners in vertex order
  Vector3 offset[6][4];   // the same from the voxel's position
  int32_t pattern[6][6];  // the face's triangles as numbers of its corners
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
  // most once a voxel, in order of first appearance; lineOf(voxel, corner) names what the
  // weld of a corner reads, or null, for a hint some voxels ahead. (The hint is given here:
  // in a helper of no other effect it would be dropped.)
  auto weld = [&](auto&& indexOf, auto&& lineOf) {
    constexpr size_t kAhead = 8;
    const CubeQuads cube = MakeCubeQuads();
    int32_t* out = triangles.data();
    for (size_t i = 0; i < voxels.size(); ++i) {
      if (i + kAhead < voxels.size())
        for (int c : {0, 2, 4, 6})
          if (const void* line = lineOf(voxels[i + kAhead], c)) __builtin_prefetch(line);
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
            at = static_cast<int32_t>(indexOf(
                v, cube.corner[f][k], Vector3(v.position.x + o.x, v.position.y + o.y, v.position.z + o.z)));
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
        // The table is far bigger than the cache. A voxel's corners lie in about four lines,
        // those of the corners low along x.
        [&](const MeshVoxel& v, int corner) -> const void* {
          return &cells[grid.Cell(v.position) + step[corner]];
        });
  } else {
    FlatIndex<Vector3, PositionHash> seen(faces);
    weld(
        [&](const MeshVoxel&, int, const Vector3& position) {
          const auto [index, added] = seen.Insert(position, static_cast<uint32_t>(mesh.vertices.size()));
          if (added) add(position);
          return index;
        },
        [](const MeshVoxel&, int) -> const void* { return nullptr; });
  }
  Log::Info("Weld vert count: " + std::to_string(mesh.vertices.size()) + " vs. " + std::to_string(4 * faces));
  mesh.SetTriangles(std::move(triangles));
  mesh.RecalculateBounds();
  return mesh;
}

// The welded surface's connected pieces, gathered into groups of about kTrianglesPerGroup
// triangles in order of their first vertex: each vertex's group, per group its vertices
// (ascending, one group after the other) and its triangles (in mesh order) by their places
// among those.
struct PieceGroups {
  size_t count = 0;
  std::vector<int32_t> groupOf, vertices;
  std::vector<size_t> vertexStart;  // count + 1
  std::vector<std::vector<int32_t>> triangles;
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
  std::vector<size_t> groupLoad;
  std::vector<uint32_t>& group = load;  // from here on: the group of each piece's root
  for (size_t v = 0; v < n; ++v) {
    if (root[v] != static_cast<int32_t>(v)) continue;
    if (groupLoad.empty() || groupLoad.back() >= perGroup) groupLoad.push_back(0);
    groupLoad.back() += load[v];
    group[v] = static_cast<uint32_t>(groupLoad.size() - 1);
  }
  groups.count = groupLoad.size();
  for (int32_t& r : root) r = static_cast<int32_t>(group[static_cast<size_t>(r)]);
  groups.groupOf = std::move(root);
  std::vector<uint32_t>().swap(load);

  // The vertices counted, then placed, and each vertex's place among its group's.
  std::vector<int32_t> local(n);
  groups.vertexStart.assign(groups.count + 1, 0);
  for (int32_t g : groups.groupOf) ++groups.vertexStart[static_cast<size_t>(g) + 1];
  for (size_t g = 0; g < groups.count; ++g) groups.vertexStart[g + 1] += groups.vertexStart[g];
  std::vector<size_t> at(groups.vertexStart.begin(), groups.vertexStart.end() - 1);
  groups.vertices.resize(n);
  for (size_t v = 0; v < n; ++v) {
    const auto g = static_cast<size_t>(groups.groupOf[v]);
    local[v] = static_cast<int32_t>(at[g] - groups.vertexStart[g]);
    groups.vertices[at[g]++] = static_cast<int32_t>(v);
  }
  groups.triangles.resize(groups.count);
  for (size_t g = 0; g < groups.count; ++g) groups.triangles[g].reserve(3 * groupLoad[g]);
  for (size_t i = 0; i < t.size(); i += 3) {
    std::vector<int32_t>& out =
        groups.triangles[static_cast<size_t>(groups.groupOf[static_cast<size_t>(t[i])])];
    for (size_t k = 0; k < 3; ++k) out.push_back(local[static_cast<size_t>(t[i + k])]);
  }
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

// A mesh's triangles in order, flat-shaded in parts for the writer; the mesh must outlive them.
MeshParts PartsOf(const Mesh& mesh) {
  const size_t triangles = mesh.TriangleIndexCount() / 3;
  return {(triangles + kTrianglesPerPart - 1) / kTrianglesPerPart,
          [&mesh, triangles](size_t k) -> std::shared_ptr<const Mesh> {
            const size_t begin = k * kTrianglesPerPart;
            return std::make_shared<Mesh>(FlatShaded(mesh.vertices, mesh.GetTriangles().data(), begin,
                                                     std::min(triangles, begin + kTrianglesPerPart)));
          },
          {}};
}

// What Simplify makes of the welded mesh, a group of its pieces at a time, as the writer asks
// for its parts. Simplify never looks beyond a vertex's own piece, keeps the surviving
// vertices in order and writes each triangle when it meets the triangle's first vertex in
// that order; so the whole mesh's result is the groups' results with their vertices
// interleaved in mesh order and their triangles in order of their first vertex, those of one
// vertex all from the group of its piece. The welded positions are distinct, which tells each
// group's survivors by position.
//
// Part k holds the triangles whose first vertex lies from group k's first vertex to group
// k + 1's; it waits for the groups with a vertex there, which SimplifyAhead simplifies (each
// group's triangles then dropped for its result). Parts may be made on several threads while
// SimplifyAhead runs on another; the welded positions must outlive them.
class GroupedSurface {
 public:
  GroupedSurface(const std::vector<Vector3>& positions, PieceGroups groups)
      : positions_(positions), groups_(std::move(groups)), kept_(groups_.count), done_(groups_.count, false) {
    const size_t count = groups_.count;
    needStart_.assign(count + 1, 0);
    std::vector<size_t> seen(count, count);  // the last part that found each group
    for (size_t k = 0; k < count; ++k) {
      const size_t from = needStart_[k];
      for (size_t v = Begin(k); v < End(k); ++v) {
        const auto g = static_cast<size_t>(groups_.groupOf[v]);
        if (seen[g] == k) continue;
        seen[g] = k;
        need_.push_back(static_cast<uint32_t>(g));
      }
      std::sort(need_.begin() + static_cast<ptrdiff_t>(from), need_.end());
      needStart_[k + 1] = need_.size();
    }
  }

  size_t count() const { return groups_.count; }

  // Simplifies every group, on workers, in the order the writer (last part first) asks for
  // them, until `stop` is set. A failure goes to the parts that wait.
  void SimplifyAhead(const std::atomic<bool>& stop) {
    std::vector<uint32_t> order;
    std::vector<bool> listed(count(), false);
    for (size_t k = count(); k-- > 0;)
      for (size_t i = needStart_[k + 1]; i-- > needStart_[k];)
        if (!listed[need_[i]]) {
          listed[need_[i]] = true;
          order.push_back(need_[i]);
        }
    try {
      PartPipeline::Run(
          order.size(),
          [&](size_t i) {
            if (stop) return std::string();
            const size_t g = order[i];
            std::vector<int32_t> kept = Simplify(g);
            {
              std::lock_guard lock(mutex_);
              kept_[g] = std::move(kept);
              done_[g] = true;
            }
            ready_.notify_all();
            return std::string();
          },
          [&](size_t, std::string&) { return !stop; });
    } catch (...) {
      std::lock_guard lock(mutex_);
      failure_ = std::current_exception();
    }
    ready_.notify_all();
  }

  // Throws what simplification threw.
  Mesh Part(size_t k) {
    const uint32_t* need = need_.data() + needStart_[k];
    const size_t n = needStart_[k + 1] - needStart_[k];
    std::vector<const std::vector<int32_t>*> kept(n);
    for (size_t i = 0; i < n; ++i) kept[i] = &Simplified(need[i]);
    const size_t begin = Begin(k), end = End(k);
    // Each group's place at the part's first vertex.
    std::vector<size_t> at(n);
    for (size_t i = 0; i < n; ++i) {
      const std::vector<int32_t>& out = *kept[i];
      size_t below = 0, above = out.size() / 3;
      while (below < above) {
        const size_t middle = (below + above) / 2;
        if (static_cast<size_t>(FirstVertex(&out[3 * middle])) < begin)
          below = middle + 1;
        else
          above = middle;
      }
      at[i] = 3 * below;
    }
    std::vector<int32_t> tris;
    for (size_t v = begin; v < end; ++v) {
      const auto i = static_cast<size_t>(
          std::lower_bound(need, need + n, static_cast<uint32_t>(groups_.groupOf[v])) - need);
      const std::vector<int32_t>& out = *kept[i];
      for (; at[i] < out.size() && static_cast<size_t>(FirstVertex(&out[at[i]])) == v; at[i] += 3)
        tris.insert(tris.end(), out.begin() + static_cast<ptrdiff_t>(at[i]),
                    out.begin() + static_cast<ptrdiff_t>(at[i] + 3));
    }
    return FlatShaded(positions_, tris.data(), 0, tris.size() / 3);
  }

 private:
  // Part k's vertices: from its group's first to the next group's.
  size_t Begin(size_t k) const { return static_cast<size_t>(groups_.vertices[groups_.vertexStart[k]]); }
  size_t End(size_t k) const { return k + 1 < count() ? Begin(k + 1) : positions_.size(); }

  const std::vector<int32_t>& Simplified(size_t g) {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return done_[g] || failure_; });
    if (!done_[g]) std::rethrow_exception(failure_);
    return kept_[g];
  }

  // Takes the group's triangles.
  std::vector<int32_t> Simplify(size_t g) {
    const int32_t* members = groups_.vertices.data() + groups_.vertexStart[g];
    const size_t memberCount = groups_.vertexStart[g + 1] - groups_.vertexStart[g];
    Mesh part;
    part.vertices.reserve(memberCount);
    for (size_t i = 0; i < memberCount; ++i) part.vertices.push_back(positions_[members[i]]);
    part.SetTriangles(std::move(groups_.triangles[g]));
    MeshOptimizer::Simplify(part);
    std::vector<int32_t> mine;  // the welded vertex of each survivor
    mine.reserve(part.vertices.size());
    for (size_t i = 0, j = 0; i < memberCount && j < part.vertices.size(); ++i)
      if (positions_[members[i]] == part.vertices[j]) mine.push_back(members[i]), ++j;
    if (mine.size() != part.vertices.size()) throw std::runtime_error("Simplify moved a vertex.");
    std::vector<int32_t> out;
    out.reserve(part.TriangleIndexCount());
    for (int32_t i : part.GetTriangles()) out.push_back(mine[static_cast<size_t>(i)]);
    bool ordered = true;
    for (size_t i = 3; i < out.size() && ordered; i += 3)
      ordered = FirstVertex(&out[i - 3]) <= FirstVertex(&out[i]);
    if (!ordered) {
      std::vector<std::array<int32_t, 3>> sorted(out.size() / 3);
      std::memcpy(sorted.data(), out.data(), out.size() * sizeof(int32_t));
      std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return FirstVertex(a.data()) < FirstVertex(b.data());
      });
      std::memcpy(out.data(), sorted.data(), out.size() * sizeof(int32_t));
    }
    return out;
  }

  const std::vector<Vector3>& positions_;
  PieceGroups groups_;
  // Per group its simplified triangles in welded vertices, by first vertex, once done.
  std::vector<std::vector<int32_t>> kept_;
  std::vector<bool> done_;
  std::exception_ptr failure_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<uint32_t> need_;  // per part, the groups of its vertices, ascending
  std::vector<size_t> needStart_;
};

// Hands `use` the simplified model's flat-shaded triangles in parts, and their number when it
// is known before they are made (else null). When simplification fails (a malformed surface)
// `use` is handed the welded mesh instead, with a warning in the log.
template <class Use>
auto WithSimplified(MeshBuilder& builder, Use&& use) {
  Mesh mesh;
  Pieces pieces;
  bool distinct = false;
  {
    const ModelSnapshot model = ModelSnapshot::Of(builder);
    distinct = OnHalfLattice(model);
    mesh = WeldedSurface(model, distinct, distinct ? &pieces : nullptr);
  }
  bool dropped = false;
  try {
    PieceGroups groups;
    if (distinct) groups = GroupPieces(mesh, std::move(pieces));
    if (groups.count > 1) {
      // The groups hold the triangles now; the welded mesh is made again should they fail.
      mesh.SetTriangles({});
      dropped = true;
      auto grouped = std::make_shared<GroupedSurface>(mesh.vertices, std::move(groups));
      const MeshParts parts{grouped->count(),
                            [grouped](size_t k) -> std::shared_ptr<const Mesh> {
                              return std::make_shared<Mesh>(grouped->Part(k));
                            },
                            {}};
      // The simplification runs on workers of its own while the writer's wait for it.
      struct Ahead {
        std::atomic<bool> stop = false;
        std::thread thread;
        ~Ahead() {
          stop = true;
          if (thread.joinable()) thread.join();
        }
      } ahead;
      ahead.thread = std::thread([&] { grouped->SimplifyAhead(ahead.stop); });
      return use(parts, nullptr);
    }
    MeshOptimizer::Simplify(mesh);
  } catch (const std::exception& e) {
    Log::Warning(std::string("Optimised STL: simplification failed (") + e.what() +
                 "); writing the welded mesh");
    if (dropped) mesh = WeldedSurface(ModelSnapshot::Of(builder), distinct);
  }
  const size_t triangles = mesh.TriangleIndexCount() / 3;
  return use(PartsOf(mesh), &triangles);
}

}  // namespace

Mesh OptimisedStlExport::Build(MeshBuilder& builder) {
  return WithSimplified(builder, [](const MeshParts& parts, const size_t*) {
    std::vector<std::shared_ptr<const Mesh>> made;
    std::vector<const Mesh*> meshes;
    for (size_t k = 0; k < parts.count; ++k) meshes.push_back(made.emplace_back(parts.make(k)).get());
    Mesh flat = Mesh::Combine(meshes);
    flat.RecalculateBounds();
    return flat;
  });
}

bool OptimisedStlExport::Write(MeshBuilder& builder, const std::string& path) {
  const std::string file = ExportPath::WithExtension(path, ".stl");
  return WithSimplified(builder, [&](const MeshParts& parts, const size_t* triangles) {
    return triangles ? StlWriter::WriteBinaryFile(file, parts, *triangles)
                     : StlWriter::WriteBinaryFile(file, parts);
  });
}

}  // namespace vw
