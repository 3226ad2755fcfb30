/*
 * Tests a mesh and its voxel size before export and words the failures. CheckPart examines the
 * arrays, and Check adds the demand for a triangle, which a single part need not meet. The checks
 * touch the error text only when they fail.
 */
#include "meshfiles/ColouredMesh.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/Log.h"

namespace vw {

bool ColouredMesh::Check(const Mesh& mesh, bool normals, std::string& error) {
  if (!CheckPart(mesh, normals, error)) return false;
  if (mesh.TriangleIndexCount() == 0) {
    error = "the mesh has no triangles";
    return false;
  }
  return true;
}

bool ColouredMesh::CheckPart(const Mesh& mesh, bool normals, std::string& error) {
  const size_t n = mesh.vertices.size();
  if (mesh.colors.size() != n || (normals && mesh.normals.size() != n)) {
    error =
        normals ? "the mesh needs a normal and a colour per vertex" : "the mesh needs a colour per vertex";
    return false;
  }
  if (n > std::numeric_limits<uint32_t>::max() ||
      mesh.TriangleIndexCount() > std::numeric_limits<uint32_t>::max()) {
    error = "too many vertices or triangles";
    return false;
  }
  for (int s = 0; s < mesh.SubMeshCount(); ++s) {
    const auto& tris = mesh.GetTriangles(s);
    // Seven indices, for example, make two triangles and leave one over.
    if (tris.size() % 3 != 0) {
      error = "sub-mesh " + std::to_string(s) + " holds a partial triangle";
      return false;
    }
    for (int32_t i : tris)
      if (i < 0 || static_cast<size_t>(i) >= n) {
        error = "triangle index " + std::to_string(i) + " outside the " + std::to_string(n) + " vertices";
        return false;
      }
  }
  return true;
}

bool ColouredMesh::CheckVoxelSize(float size, std::string& error) {
  // NaN fails the comparison; infinity passes it and is stopped by isfinite.
  if (size > 0 && std::isfinite(size)) return true;
  error = "the voxel size must be above 0";
  return false;
}

// Returns false so that a writer can report and leave in one return statement.
bool ColouredMesh::Fail(const char* format, const std::string& path, const std::string& what,
                        std::string* failure) {
  const std::string text = std::string(format) + " export to " + path + " failed: " + what;
  Log::Error(text);
  if (failure) *failure = text;
  return false;
}

}  // namespace vw
