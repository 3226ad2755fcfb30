// A triangle of Simplify's graph. For the mesh triangle (a, b, c) slot 0 holds edge a–b,
// slot 1 edge a–c and slot 2 edge b–c; the vertices opposite slots 2, 1, 0 are a, b, c.
// Slots may receive other edges during simplification; that order rule keeps the face's
// orientation.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "optimise/MeshOptimizer.h"

namespace vw {

class MeshOptimizer::Face {
 public:
  Face(int32_t index, std::array<int32_t, 3> edges) : index(index), edges(edges) {}

  int32_t index;  // place in the graph's face array
  std::array<int32_t, 3> edges;
  bool removed = false;

  // Creates the face of the triangle at tris[triIndex..triIndex+2] with its missing edges and
  // lists it with its three edges. Returns the new face's index.
  static int32_t AddFace(Graph& graph, const std::vector<int32_t>& tris, size_t triIndex);

  // The edge of the first slot that does not contain v, or -1 when every slot does (a face
  // with a repeated vertex).
  int32_t GetOpposite(const Graph& graph, const Vertice& v) const;
  // The first vertex, walking the slots and in each the ends at index 0 and 1, that is not an
  // end of o. Throws std::runtime_error when there is none.
  int32_t GetOpposite(const Graph& graph, const Edge& o) const;
  // Puts newEdge into slot 0 if it holds oldEdge, else into slot 1 if it does, else slot 2.
  void Replace(int32_t oldEdge, int32_t newEdge);
  // Whether moving the face's vertex v to p would flip the face or make it (nearly) flat.
  bool MoveWouldFlip(const Graph& graph, const Vertice& v, Vector3 p) const;
  // Appends the final indices of the vertices opposite slots 2, 1 and 0.
  void GetIndexes(const Graph& graph, std::vector<int32_t>& results) const;
  void Disconnect() { removed = true; }
};

}  // namespace vw
