#include "optimise/Graph.h"

namespace vw {

MeshOptimizer::Graph::Graph(const std::vector<Vector3>& positions, const std::vector<int32_t>& triangles) {
  size_t triangleCount = triangles.size() / 3;
  vertices.reserve(positions.size());
  for (size_t i = 0; i < positions.size(); ++i) vertices.emplace_back(static_cast<int32_t>(i), positions[i]);
  // A closed surface has 1.5 edges per face and about six edges per vertex.
  faces.reserve(triangleCount);
  edges.reserve(triangleCount * 3 / 2 + 16);
  edgeLists.Reserve(positions.size() * 8 + 64);
  faceLists.Reserve(triangleCount * 3 + 16);
  for (size_t t = 0; t < triangleCount; ++t) Face::AddFace(*this, triangles, t * 3);
}

}  // namespace vw
