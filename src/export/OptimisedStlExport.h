// The STL export of `voxelwright convert ... --optimise`: the model's surface joined,
// welded and simplified, so that the flat areas of a voxel model become a few large
// triangles, then written as binary STL. The surface keeps its shape and stays closed where
// the plain export is closed: welding joins only coincident corners, and simplification
// removes only vertices inside flat regions and on straight creases.
#pragma once

#include <string>

#include "engine/Mesh.h"

namespace vw {

class MeshBuilder;

class OptimisedStlExport {
 public:
  // The simplified model, every triangle with three vertices of its own carrying the
  // triangle's normal, as the writer's facets want them. When simplification fails (a
  // malformed surface) the welded mesh is used as it is, with a warning in the log.
  static Mesh Build(MeshBuilder& builder);
  // Writes Build's mesh to `path` with its extension replaced by ".stl", as the editor's STL
  // export names its file; false, with the writer's error in the log, when that fails.
  static bool Write(MeshBuilder& builder, const std::string& path);
};

}  // namespace vw
