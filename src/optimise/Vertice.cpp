/*
 * Joins, classifies and tests the vertices of Simplify's graph. While the graph is filled,
 * GetConnectingEdge makes an edge on first demand and lists it at both ends. Once the edges know
 * their faces, AssignLinearPosition reduces the creases around a vertex to one value, and
 * CanFollow checks a proposed collapse against that value and against the surrounding faces.
 */
#include "optimise/Vertice.h"

#include "optimise/Graph.h"

namespace vw {

int32_t MeshOptimizer::Vertice::GetExistingConnectingEdge(const Graph& graph, int32_t v) const {
  const int32_t* list = graph.edgeLists.Begin(edges);
  for (int32_t k = 0; k < edges.size; ++k) {
    const Edge& e = graph.edges[list[k]];
    if ((e.vertices[0] == index && e.vertices[1] == v) || (e.vertices[0] == v && e.vertices[1] == index)) {
      return list[k];
    }
  }
  return -1;
}

int32_t MeshOptimizer::Vertice::GetConnectingEdge(Graph& graph, int32_t v) {
  // While the graph is built, two vertices share at most one edge and both list it, so the
  // shorter list finds the same edge; that keeps big fans linear.
  const Vertice& other = graph.vertices[v];
  int32_t found = other.edges.size < edges.size ? other.GetExistingConnectingEdge(graph, index)
                                                : GetExistingConnectingEdge(graph, v);
  if (found >= 0) return found;
  auto e = static_cast<int32_t>(graph.edges.size());
  // The index was read before this append, so it is the new edge's own place in the array. Hold
  // edges by index across this call, since growing the array may move them.
  graph.edges.emplace_back(e, index, v);
  graph.edgeLists.Append(edges, e, 8);
  graph.edgeLists.Append(graph.vertices[v].edges, e, 8);
  return e;
}

// Expects linearPosition to be absent at the start. Creases along x alone leave x; a later one
// along y turns the value to zero, and the loop stops because no further edge can change that.
void MeshOptimizer::Vertice::AssignLinearPosition(const Graph& graph) {
  for (int32_t k = 0; k < edges.size; ++k) {
    const Edge& e = graph.edges[graph.edgeLists.At(edges, k)];
    if (e.HasEqualPlanes(graph)) continue;
    if (!linearPosition) {
      linearPosition = e.Direction(graph);
    } else if (!e.IsParallel(graph, *linearPosition)) {
      linearPosition = Vector3::Zero();
      return;
    }
  }
}

bool MeshOptimizer::Vertice::CanFollow(const Graph& graph, int32_t transportEdge, int32_t& opposite) const {
  opposite = -1;
  if (IsStatic()) return false;
  const Edge& transport = graph.edges[transportEdge];
  if (transport.dissolved) return false;
  if (linearPosition && !transport.IsParallel(graph, *linearPosition)) return false;
  opposite = transport.GetOpposite(*this);
  // An edge from the vertex to itself leads nowhere.
  if (opposite == index) return false;
  Vector3 p = graph.vertices[opposite].position;

  // The edge's own faces contain both of its ends, so they flatten in any such move and must not
  // count against it.
  const int32_t* own = graph.faceLists.Begin(transport.faces);
  const int32_t ownCount = transport.faces.size;
  const int32_t* list = graph.edgeLists.Begin(edges);
  for (int32_t k = 0; k < edges.size; ++k) {
    const Edge& e = graph.edges[list[k]];
    const int32_t* faceList = graph.faceLists.Begin(e.faces);
    for (int32_t j = 0; j < e.faces.size; ++j) {
      int32_t f = faceList[j];
      bool isOwn = false;
      for (int32_t m = 0; m < ownCount && !isOwn; ++m) isOwn = own[m] == f;
      if (isOwn) continue;
      const Face& face = graph.faces[f];
      if (face.removed) continue;
      if (face.MoveWouldFlip(graph, *this, p)) return false;
    }
  }
  return true;
}

void MeshOptimizer::Vertice::DisconnectFrom(Graph& graph, int32_t edge) {
  graph.edgeLists.Remove(edges, edge);
}

// Clears this side alone: edges that still name the vertex are left as they are.
void MeshOptimizer::Vertice::Disconnect() {
  edges.size = 0;
  hasEdges = false;
}

}  // namespace vw
