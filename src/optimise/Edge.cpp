/*
 * Answers geometric questions about an edge and rewires it while vertices are collapsed. Links
 * between edges, faces and vertices are held on both sides, and some methods here update just one
 * of them, leaving the other to the caller. CollapseInto runs Collapse for the faces of the edge,
 * then Reconnect for the vertex's remaining edges, and DisconnectIncludingFaces last, as that
 * empties the face list.
 */
#include "optimise/Edge.h"

#include <stdexcept>

#include "optimise/Graph.h"

namespace vw {

namespace {
constexpr const char* kOneFaceError =
    "Collapsing an edge with only 1 face into another. This is not supported.";
}  // namespace

int32_t MeshOptimizer::Edge::GetOpposite(const Vertice& v) const {
  return vertices[0] != v.index ? vertices[0] : vertices[1];
}

int32_t MeshOptimizer::Edge::GetOpposite(const Graph& graph, const Face& f) const {
  if (faces.size != 2) throw std::runtime_error(kOneFaceError);
  int32_t first = graph.faceLists.At(faces, 0);
  return first != f.index ? first : graph.faceLists.At(faces, 1);
}

Vector3 MeshOptimizer::Edge::Direction(const Graph& graph) const {
  if (dissolved) return Vector3::Zero();
  return graph.vertices[vertices[1]].position - graph.vertices[vertices[0]].position;
}

bool MeshOptimizer::Edge::HasEqualPlanes(const Graph& graph) const {
  if (faces.size != 2) return false;
  auto otherEdge = [&](int32_t f) {
    const Face& face = graph.faces[f];
    return face.edges[0] != index ? face.edges[0] : face.edges[1];
  };
  Vector3 a = Direction(graph);
  Vector3 b = graph.edges[otherEdge(graph.faceLists.At(faces, 0))].Direction(graph);
  Vector3 c = graph.edges[otherEdge(graph.faceLists.At(faces, 1))].Direction(graph);
  // n is normal to the first face and d is its dot product with an edge of the second, so 0 means
  // coplanar. Nothing is normalised, so the tolerance tightens as edges get longer. With a =
  // (1,0,0), b = (0,1,0) and c = (0,-1,0.01), n is (0,0,1) and d is 0.01: not equal.
  Vector3 n = Vector3::Cross(a, b);
  // Single precision, summed in this order, then compared in double: the result on nearly
  // flat pairs depends on it.
  float d = (c.x * n.x + c.y * n.y) + c.z * n.z;
  return static_cast<double>(d) > -0.005 && static_cast<double>(d) < 0.005;
}

bool MeshOptimizer::Edge::IsParallel(const Graph& graph, Vector3 nv) const {
  // The squared length of a cross product grows with both inputs, so short edges pass more easily,
  // and a dissolved edge, whose direction is zero, passes for finite nv.
  float s = Vector3::Cross(Direction(graph), nv).SqrMagnitude();
  return static_cast<double>(s) > -5e-06 && static_cast<double>(s) < 5e-06;
}

void MeshOptimizer::Edge::Replace(Graph& graph, int32_t oldFace, int32_t newFace) {
  int32_t k = graph.faceLists.Find(faces, oldFace);
  if (k >= 0) graph.faceLists.At(faces, k) = newFace;
}

void MeshOptimizer::Edge::Reconnect(Graph& graph, int32_t oldVertice, int32_t newVertice) {
  if (vertices[0] == oldVertice) {
    vertices[0] = newVertice;
  } else {
    vertices[1] = newVertice;
  }
  // The old vertex's list still names this edge; CollapseInto depends on that, as it walks that
  // list while reconnecting.
  graph.edgeLists.Append(graph.vertices[newVertice].edges, index, 8);
}

void MeshOptimizer::Edge::DisconnectIncludingFaces(Graph& graph) {
  vertices = {-1, -1};
  for (int32_t k = 0; k < faces.size; ++k) graph.faces[graph.faceLists.At(faces, k)].Disconnect();
  faces.size = 0;
  dissolved = true;
}

void MeshOptimizer::Edge::Collapse(Graph& graph, int32_t moved, int32_t target, int32_t f) {
  const Edge& m = graph.edges[moved];
  // Looked up before anything is changed, so the throw for a wrong face count leaves the graph
  // untouched by this call. Face f is not marked here; that happens when the collapsed edge is
  // dissolved.
  int32_t other = m.GetOpposite(graph, graph.faces[f]);
  graph.faces[other].Replace(moved, target);
  graph.edges[target].Replace(graph, f, other);
  int32_t a = m.vertices[0], b = m.vertices[1];
  graph.vertices[a].DisconnectFrom(graph, moved);
  graph.vertices[b].DisconnectFrom(graph, moved);
}

}  // namespace vw
