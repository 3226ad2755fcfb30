/*
 * Builds triangles as triples of edges and derives their vertices from those edges on demand, so a
 * collapse that redirects edges needs no vertex update in the face. The slot order carries the
 * winding from AddFace through Replace to GetIndexes.
 */
#include "optimise/Face.h"

#include <stdexcept>

#include "optimise/Graph.h"

namespace vw {

int32_t MeshOptimizer::Face::AddFace(Graph& graph, const std::vector<int32_t>& tris, size_t triIndex) {
  int32_t a = tris[triIndex], b = tris[triIndex + 1], c = tris[triIndex + 2];
  int32_t e0 = graph.vertices[a].GetConnectingEdge(graph, b);
  int32_t e1 = graph.vertices[a].GetConnectingEdge(graph, c);
  int32_t e2 = graph.vertices[b].GetConnectingEdge(graph, c);
  auto f = static_cast<int32_t>(graph.faces.size());
  graph.faces.emplace_back(f, std::array<int32_t, 3>{e0, e1, e2});
  // Room for two suits an edge inside a closed surface; an edge shared by more faces makes its
  // list grow.
  for (int32_t e : {e0, e1, e2}) graph.faceLists.Append(graph.edges[e].faces, f, 2);
  return f;
}

int32_t MeshOptimizer::Face::GetOpposite(const Graph& graph, const Vertice& v) const {
  for (int32_t e : edges) {
    if (!graph.edges[e].Contains(v.index)) return e;
  }
  return -1;
}

int32_t MeshOptimizer::Face::GetOpposite(const Graph& graph, const Edge& o) const {
  for (int32_t e : edges) {
    for (int32_t end : graph.edges[e].vertices) {
      if (end >= 0 && !o.Contains(end)) return end;
    }
  }
  throw std::runtime_error("A face seems to have three edges that all share a vertice with a given edge.");
}

void MeshOptimizer::Face::Replace(int32_t oldEdge, int32_t newEdge) {
  if (edges[0] == oldEdge) {
    edges[0] = newEdge;
  } else if (edges[1] == oldEdge) {
    edges[1] = newEdge;
  } else {
    edges[2] = newEdge;
  }
}

bool MeshOptimizer::Face::MoveWouldFlip(const Graph& graph, const Vertice& v, Vector3 p) const {
  int32_t opposite = GetOpposite(graph, v);
  // Every edge touches v: the face is flat already.
  if (opposite < 0) return true;
  const Edge& e = graph.edges[opposite];
  if (e.dissolved) return true;
  Vector3 a = graph.vertices[e.vertices[0]].position;
  Vector3 ba = graph.vertices[e.vertices[1]].position - a;
  // Both cross products use the same base edge, so their lengths are twice the triangle's area and
  // their directions show its side. With a = (0,0,0), ba = (1,0,0) and v at (0,1,0), before is
  // (0,0,-1); p = (0,-1,0) gives (0,0,1), a dot product of -1 and thus a flip. The limit 0.0001 is
  // on the squared length, so areas below about 0.005 count as flat.
  Vector3 after = Vector3::Cross(p - a, ba);
  if (after.SqrMagnitude() < 0.0001) return true;
  Vector3 before = Vector3::Cross(v.position - a, ba);
  if (before.SqrMagnitude() < 0.0001) return true;
  return Vector3::Dot(after, before) < 0;
}

void MeshOptimizer::Face::GetIndexes(const Graph& graph, std::vector<int32_t>& results) const {
  // Going down from slot 2 restores the corner order a, b, c. The final indices must be assigned
  // beforehand, as Simplify does once the collapses are over.
  for (int slot = 2; slot >= 0; --slot) {
    results.push_back(graph.vertices[GetOpposite(graph, graph.edges[edges[slot]])].finalIndex);
  }
}

}  // namespace vw
