// A vertex of Simplify's graph. Nodes live in the flat arrays of a MeshOptimizer::Graph and
// name each other by index; methods take the graph that holds them.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/Math.h"
#include "optimise/IndexListPool.h"
#include "optimise/MeshOptimizer.h"

namespace vw {

class MeshOptimizer::Vertice {
 public:
  Vertice(int32_t index, Vector3 position) : index(index), position(position) {}

  int32_t index;     // place in the input mesh, and in the graph's vertex array
  Vector3 position;  // never changes
  int32_t finalIndex = -1;
  // Absent inside a flat region, the crease direction on a straight crease, zero at a corner.
  std::optional<Vector3> linearPosition;
  // Every edge that ends here, in the order attached (items in the graph's edgeLists).
  IndexListPool::List edges;
  bool hasEdges = true;  // false once the vertex has been collapsed away

  bool IsStatic() const { return linearPosition && *linearPosition == Vector3::Zero(); }

  // The first edge of this vertex's list joining it to v (either way round), or -1.
  int32_t GetExistingConnectingEdge(const Graph& graph, int32_t v) const;
  // The existing edge, or a new edge from this vertex to v listed by both vertices.
  int32_t GetConnectingEdge(Graph& graph, int32_t v);
  // Classifies the vertex by its creases: edges whose two faces do not lie in one plane,
  // border edges included. One crease direction makes a crease vertex, two that are not
  // parallel make a corner.
  void AssignLinearPosition(const Graph& graph);
  // Whether the vertex may move to the other end of `transportEdge` (stored in `opposite`,
  // or -1 when the vertex is static or the edge is off its crease): it must not be static,
  // the edge must run along its crease if it has one, the edge must lead to another vertex,
  // and no face around the vertex other than the edge's own may flip or flatten.
  bool CanFollow(const Graph& graph, int32_t transportEdge, int32_t& opposite) const;
  void DisconnectFrom(Graph& graph, int32_t edge);
  // Empties the edge list and marks the vertex as collapsed.
  void Disconnect();
};

}  // namespace vw
