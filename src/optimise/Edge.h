// An edge of Simplify's graph: two vertices and the faces that use it (two inside a closed
// surface, one on a border).
#pragma once

#include <array>
#include <cstdint>

#include "engine/Math.h"
#include "optimise/IndexListPool.h"
#include "optimise/MeshOptimizer.h"

namespace vw {

class MeshOptimizer::Edge {
 public:
  Edge(int32_t index, int32_t first, int32_t second) : index(index), vertices{first, second} {}

  int32_t index;  // place in the graph's edge array
  // The end given first at creation, then the other; both -1 once dissolved.
  std::array<int32_t, 2> vertices;
  IndexListPool::List faces;  // in the order attached (items in the graph's faceLists)
  bool dissolved = false;

  bool Contains(int32_t v) const { return v >= 0 && (vertices[0] == v || vertices[1] == v); }
  // The end at index 0 unless that is v, else the end at index 1.
  int32_t GetOpposite(const Vertice& v) const;
  // The other face of an edge with exactly two faces; throws std::runtime_error otherwise.
  int32_t GetOpposite(const Graph& graph, const Face& f) const;
  // End at index 1 minus end at index 0.
  Vector3 Direction(const Graph& graph) const;
  // The two faces lie in one plane; false unless there are exactly two.
  bool HasEqualPlanes(const Graph& graph) const;
  bool IsParallel(const Graph& graph, Vector3 nv) const;
  // Puts newFace in place of the first occurrence of oldFace; nothing if absent.
  void Replace(Graph& graph, int32_t oldFace, int32_t newFace);
  // Moves the end oldVertice to newVertice, which lists the edge from now on.
  void Reconnect(Graph& graph, int32_t oldVertice, int32_t newVertice);
  // Drops both ends and all faces, marking the faces as removed.
  void DisconnectIncludingFaces(Graph& graph);

  // Removes face f from the surface: `moved` (from the collapsing vertex to f's third vertex)
  // hands its other face over to `target` (from the surviving vertex to the third vertex)
  // and leaves both its vertices' lists. Throws std::runtime_error unless `moved` has
  // exactly two faces.
  static void Collapse(Graph& graph, int32_t moved, int32_t target, int32_t f);
};

}  // namespace vw
