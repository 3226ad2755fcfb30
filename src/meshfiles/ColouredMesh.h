// What the colour writers (GltfWriter, ThreeMfWriter) ask of the mesh they are given, checked
// before anything is written, and of the voxel size they scale it by.
#pragma once

#include <string>

#include "engine/Mesh.h"

namespace vw {

class ColouredMesh {
 public:
  // A colour per vertex (and a normal, when `normals`), at least one triangle, whole
  // triangles only, every index naming a vertex, and counts that fit 32 bits. False with the
  // reason in `error` otherwise.
  static bool Check(const Mesh& mesh, bool normals, std::string& error);
  // The same for a part of a mesh, which may hold no triangle.
  static bool CheckPart(const Mesh& mesh, bool normals, std::string& error);
  // Above zero and finite; false with the reason in `error` otherwise.
  static bool CheckVoxelSize(float size, std::string& error);
  // Logs "`format` export to `path` failed: `what`" as an error, hands the same text to
  // `failure` when given, and returns false.
  static bool Fail(const char* format, const std::string& path, const std::string& what,
                   std::string* failure);
};

}  // namespace vw
