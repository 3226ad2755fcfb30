#include "optimise/MeshOptimizer.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Collider.h"
#include "engine/Log.h"
#include "engine/Mesh.h"
#include "optimise/Graph.h"

namespace vw {

namespace {

void CheckIndices(const std::vector<int32_t>& triangles, size_t vertexCount, const char* operation) {
  for (int32_t i : triangles) {
    if (i < 0 || static_cast<size_t>(i) >= vertexCount) {
      throw std::out_of_range(std::string(operation) + ": triangle index " + std::to_string(i) +
                              " out of range for " + std::to_string(vertexCount) + " vertices");
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Weld

// A cell coordinate, saturated so that far-off, infinite or NaN positions still get a cell
// (where they never merge with anything finite anyway).
int64_t CellCoordinate(float position, float origin, float bucketStep) {
  float q = std::floor((position - origin) / bucketStep);
  constexpr float kLimit = 4.0e18f;
  if (q >= -kLimit && q <= kLimit) return static_cast<int64_t>(q);
  return q > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

// The occupied cells of the search grid, by coordinates. A cell's members, the welded
// vertices it holds, form a chain through `next` in the order they were added.
class CellTable {
 public:
  explicit CellTable(size_t vertexCount) {
    size_t slots = 16;
    while (slots < vertexCount * 2) slots *= 2;
    slots_.assign(slots, -1);
    mask_ = slots - 1;
    cells_.reserve(vertexCount / 2 + 16);
  }

  // Hints the cache about a cell that Find will be asked for soon.
  void Prefetch(int64_t x, int64_t y, int64_t z) const { __builtin_prefetch(&slots_[Hash(x, y, z) & mask_]); }

  // The cell with these coordinates, created empty if absent.
  int32_t Find(int64_t x, int64_t y, int64_t z) {
    for (size_t slot = Hash(x, y, z) & mask_;; slot = (slot + 1) & mask_) {
      int32_t c = slots_[slot];
      if (c < 0) {
        c = static_cast<int32_t>(cells_.size());
        cells_.push_back({x, y, z, -1, -1});
        slots_[slot] = c;
        if (cells_.size() * 2 > slots_.size()) Grow();
        return c;
      }
      const Cell& cell = cells_[static_cast<size_t>(c)];
      if (cell.x == x && cell.y == y && cell.z == z) return c;
    }
  }

  int32_t First(int32_t cell) const { return cells_[static_cast<size_t>(cell)].first; }
  void Append(int32_t cell, int32_t member, std::vector<int32_t>& next) {
    Cell& c = cells_[static_cast<size_t>(cell)];
    if (c.last < 0) {
      c.first = member;
    } else {
      next[static_cast<size_t>(c.last)] = member;
    }
    c.last = member;
  }

 private:
  struct Cell {
    int64_t x, y, z;
    int32_t first, last;
  };

  static uint64_t Hash(int64_t x, int64_t y, int64_t z) {
    uint64_t h = static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull ^
                 static_cast<uint64_t>(y) * 0xC2B2AE3D27D4EB4Full ^
                 static_cast<uint64_t>(z) * 0x165667B19E3779F9ull;
    return h ^ (h >> 29);
  }

  void Grow() {
    slots_.assign(slots_.size() * 2, -1);
    mask_ = slots_.size() - 1;
    for (size_t c = 0; c < cells_.size(); ++c) {
      const Cell& cell = cells_[c];
      size_t slot = Hash(cell.x, cell.y, cell.z) & mask_;
      while (slots_[slot] >= 0) slot = (slot + 1) & mask_;
      slots_[slot] = static_cast<int32_t>(c);
    }
  }

  std::vector<int32_t> slots_;
  size_t mask_ = 0;
  std::vector<Cell> cells_;
};

// ---------------------------------------------------------------------------------------------
// Simplify

// The vertices of one pass, each once, in the order first added.
class CandidateSet {
 public:
  explicit CandidateSet(size_t vertexCount) : pass_(vertexCount, -1) {}
  void Add(int32_t v, int32_t pass) {
    if (pass_[static_cast<size_t>(v)] == pass) return;
    pass_[static_cast<size_t>(v)] = pass;
    items.push_back(v);
  }
  std::vector<int32_t> items;

 private:
  std::vector<int32_t> pass_;
};

// Collapses v into o along the edge e; neighbours that may move now go into `next`.
void CollapseInto(MeshOptimizer::Graph& graph, int32_t v, int32_t e, int32_t o, CandidateSet& next,
                  int32_t pass) {
  using Edge = MeshOptimizer::Edge;
  {
    const Edge& edge = graph.edges[e];
    for (int32_t k = 0; k < edge.faces.size; ++k) {
      const MeshOptimizer::Face& f = graph.faces[graph.faceLists.At(edge.faces, k)];
      if (f.removed) continue;
      int32_t moved = f.GetOpposite(graph, graph.vertices[o]);
      int32_t target = f.GetOpposite(graph, graph.vertices[v]);
      if (moved < 0 || target < 0) {
        // Every edge of the face touches v or o: a triangle with a repeated vertex.
        throw std::runtime_error(
            "A face seems to have three edges that all share a vertice with a given edge.");
      }
      Edge::Collapse(graph, moved, target, f.index);
    }
  }

  MeshOptimizer::Vertice& vertex = graph.vertices[v];
  // Reconnect appends to o's list only (o is not v), so v's list holds still meanwhile.
  for (int32_t k = 0; k < vertex.edges.size; ++k) {
    int32_t ek = graph.edgeLists.At(vertex.edges, k);
    if (ek == e) continue;
    Edge& edge = graph.edges[ek];
    if (edge.dissolved) continue;
    int32_t x = edge.GetOpposite(vertex);
    if (!graph.vertices[x].IsStatic()) next.Add(x, pass);
    edge.Reconnect(graph, v, o);
  }

  if (!graph.vertices[o].IsStatic()) next.Add(o, pass);
  graph.vertices[o].DisconnectFrom(graph, e);
  vertex.Disconnect();
  graph.edges[e].DisconnectIncludingFaces(graph);
}

}  // namespace

void MeshOptimizer::Weld(Mesh& mesh, float threshold, float bucketStep) {
  static_cast<void>(threshold);
  const std::vector<Vector3>& positions = mesh.vertices;
  std::vector<int32_t> triangles = mesh.GetAllTriangles();
  const size_t n = positions.size();
  CheckIndices(triangles, n, "Weld");

  Vector3 minimum(3.4028235e38f, 3.4028235e38f, 3.4028235e38f);
  for (const Vector3& p : positions) {
    for (int a = 0; a < 3; ++a) {
      if (p[a] < minimum[a]) minimum[a] = p[a];
    }
  }
  // Only the grid origin decides a vertex's cell; the far corner would only size a dense grid.
  const Vector3 origin = minimum - Vector3(0.111111f, 0.111111f, 0.111111f);

  std::vector<Vector3> welded;
  std::vector<int32_t> next;  // the next member of the same cell, per welded vertex
  std::vector<int32_t> remap(n);
  welded.reserve(n);
  next.reserve(n);
  CellTable cells(n);
  auto cellOf = [&](size_t i, auto&& use) {
    const Vector3& p = positions[i];
    return use(CellCoordinate(p.x, origin.x, bucketStep), CellCoordinate(p.y, origin.y, bucketStep),
               CellCoordinate(p.z, origin.z, bucketStep));
  };
  // The table is far bigger than the cache; asking for a cell some vertices ahead hides most
  // of the misses.
  constexpr size_t kLookahead = 16;
  for (size_t i = 0; i < n; ++i) {
    if (i + kLookahead < n) {
      cellOf(i + kLookahead, [&](int64_t x, int64_t y, int64_t z) { cells.Prefetch(x, y, z); });
    }
    const Vector3 p = positions[i];
    int32_t cell = cellOf(i, [&](int64_t x, int64_t y, int64_t z) { return cells.Find(x, y, z); });
    int32_t match = -1;
    for (int32_t k = cells.First(cell); k >= 0; k = next[static_cast<size_t>(k)]) {
      Vector3 d = welded[static_cast<size_t>(k)] - p;
      if (d.x * d.x + d.y * d.y + d.z * d.z < 0.001) {
        match = k;
        break;
      }
    }
    if (match < 0) {
      match = static_cast<int32_t>(welded.size());
      welded.push_back(p);
      next.push_back(-1);
      cells.Append(cell, match, next);
    }
    remap[i] = match;
  }
  for (int32_t& index : triangles) index = remap[static_cast<size_t>(index)];

  const size_t weldedCount = welded.size();
  mesh.Clear();
  mesh.vertices = std::move(welded);
  mesh.SetTriangles(std::move(triangles));
  mesh.RecalculateBounds();
  Log::Info("Weld vert count: " + std::to_string(weldedCount) + " vs. " + std::to_string(n));
}

void MeshOptimizer::SnapToGrid(Mesh& mesh, float gridDelta) {
  if (!(gridDelta >= 1e-05f) || !std::isfinite(gridDelta)) return;
  const float s = 1.0f / gridDelta;
  // Rounding stays in float: it equals the 32-bit integer wherever that exists and keeps
  // coordinates beyond its range instead of wrapping them.
  for (Vector3& p : mesh.vertices) {
    for (int a = 0; a < 3; ++a) p[a] = RoundHalfEven(p[a] * s) / s;
  }
  mesh.RecalculateBounds();
}

void MeshOptimizer::Simplify(Mesh& mesh) {
  std::vector<int32_t> triangles = mesh.GetAllTriangles();
  CheckIndices(triangles, mesh.vertices.size(), "Simplify");
  Graph graph(mesh.vertices, triangles);
  const auto vertexCount = static_cast<int32_t>(graph.vertices.size());

  for (Vertice& v : graph.vertices) v.AssignLinearPosition(graph);

  CandidateSet current(graph.vertices.size()), next(graph.vertices.size());
  int32_t pass = 0;
  for (int32_t v = 0; v < vertexCount; ++v) {
    if (!graph.vertices[v].IsStatic()) current.Add(v, pass);
  }
  while (!current.items.empty()) {
    ++pass;
    next.items.clear();
    for (int32_t v : current.items) {
      const Vertice& vertex = graph.vertices[v];
      if (!vertex.hasEdges) continue;
      for (int32_t k = 0; k < vertex.edges.size; ++k) {
        int32_t e = graph.edgeLists.At(vertex.edges, k);
        int32_t o = -1;
        if (vertex.CanFollow(graph, e, o)) {
          CollapseInto(graph, v, e, o, next, pass);
          break;
        }
      }
    }
    std::swap(current.items, next.items);
  }

  std::vector<Vector3> positions;
  int32_t finalCount = 0;
  for (Vertice& v : graph.vertices) {
    if (!v.hasEdges) continue;
    v.finalIndex = finalCount++;
    positions.push_back(v.position);
  }
  std::vector<int32_t> result;
  result.reserve(triangles.size());
  std::vector<uint8_t> recorded(graph.faces.size(), 0);
  for (const Vertice& v : graph.vertices) {
    if (!v.hasEdges) continue;
    for (int32_t k = 0; k < v.edges.size; ++k) {
      const Edge& e = graph.edges[graph.edgeLists.At(v.edges, k)];
      for (int32_t j = 0; j < e.faces.size; ++j) {
        int32_t f = graph.faceLists.At(e.faces, j);
        if (recorded[static_cast<size_t>(f)] || graph.faces[f].removed) continue;
        recorded[static_cast<size_t>(f)] = 1;
        graph.faces[f].GetIndexes(graph, result);
      }
    }
  }
  for (int32_t i : result) {
    // Only a graph that the collapses left inconsistent (no known input does it) names a
    // vertex that is gone; the mesh must not receive such an index.
    if (i < 0) throw std::runtime_error("Simplify: a face kept a collapsed vertex.");
  }

  // Nothing was written before this point, so every error above leaves the mesh as it was.
  mesh.Clear();
  mesh.vertices = std::move(positions);
  mesh.SetTriangles(std::move(result));
  mesh.RecalculateBounds();
}

void MeshOptimizer::Simplify(MeshCollider& collider) {
  if (!collider.sharedMesh()) return;
  auto mesh = std::make_shared<Mesh>(*collider.sharedMesh());
  Simplify(*mesh);
  collider.SetSharedMesh(std::move(mesh));
}

}  // namespace vw
