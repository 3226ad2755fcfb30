// A triangle mesh as the editor builds, draws, collides and exports it.
//
// Vertex attributes are parallel arrays: `normals`, `uv` and `colors` are either empty or
// as long as `vertices`. Triangles are 32-bit indices, three per triangle, in one or more
// sub-meshes. Meshes are values; renderers and colliders share them through shared_ptr and
// treat them as immutable once installed (a rebuild makes a new mesh).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace vw {

class Mesh {
 public:
  std::string name;
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;
  std::vector<Color> colors;

  Mesh() : subMeshes_(1) {}

  void Clear();

  int SubMeshCount() const { return static_cast<int>(subMeshes_.size()); }
  // Grows or shrinks the sub-mesh list; there is always at least one.
  void SetSubMeshCount(int count);
  void SetTriangles(std::vector<int32_t> triangles, int subMesh = 0);
  const std::vector<int32_t>& GetTriangles(int subMesh = 0) const { return subMeshes_.at(subMesh); }
  // All sub-meshes' triangles joined in sub-mesh order.
  std::vector<int32_t> GetAllTriangles() const;
  size_t TriangleIndexCount() const;

  // Each vertex gets the normalised sum of the unit normals of the triangles that use it.
  void RecalculateNormals();
  void RecalculateBounds();
  const Bounds& GetBounds() const { return bounds_; }
  // For builders that know the vertices' extent already; must equal what RecalculateBounds gives.
  void SetBounds(const Bounds& bounds) { bounds_ = bounds; }

  // Joins meshes in order: attributes appended, indices offset by the vertices before, every
  // mesh's triangles (all its sub-meshes) in one list. Attributes missing from any input are
  // left out of the result.
  static Mesh Combine(const std::vector<const Mesh*>& meshes);

 private:
  std::vector<std::vector<int32_t>> subMeshes_;
  Bounds bounds_;
};

using MeshPtr = std::shared_ptr<const Mesh>;

// A mesh its maker keeps in a smaller form and makes again on demand: the same mesh (every
// attribute, index and the bounds) on every call. Immutable once handed out, like a mesh.
class MeshSource {
 public:
  virtual ~MeshSource() = default;
  virtual MeshPtr Make() const = 0;
  // Whether the mesh has no triangles, and its bounds (GetBounds) otherwise, without making it.
  virtual bool Empty() const = 0;
  virtual Bounds GetBounds() const = 0;
};

using MeshSourcePtr = std::shared_ptr<const MeshSource>;

}  // namespace vw
