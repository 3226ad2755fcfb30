// The connectivity graph that one Simplify call builds from a triangle list and then edits:
// vertices, edges and faces in flat arrays naming each other by index, and the pools that
// hold the vertices' edge lists and the edges' face lists.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "optimise/Edge.h"
#include "optimise/Face.h"
#include "optimise/IndexListPool.h"
#include "optimise/MeshOptimizer.h"
#include "optimise/Vertice.h"

namespace vw {

class MeshOptimizer::Graph {
 public:
  // One vertex per position in index order, then one face per whole triangle of `triangles`
  // in order (a trailing partial triangle is ignored). Every index must name a position.
  Graph(const std::vector<Vector3>& positions, const std::vector<int32_t>& triangles);

  std::vector<Vertice> vertices;
  std::vector<Edge> edges;
  std::vector<Face> faces;
  IndexListPool edgeLists;  // the vertices' `edges`
  IndexListPool faceLists;  // the edges' `faces`
};

}  // namespace vw
