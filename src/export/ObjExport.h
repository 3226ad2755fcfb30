// The textured export of the editing scene's model: the whole model in one colour-strip mesh
// (asked of the world's first chunk) with recomputed normals, and its distinct colours as a
// one-row texture, written by ObjWriter as NAME.obj, NAME.mtl and NAME.png into the chosen
// path's folder, NAME the chosen file name without its extension (ExportPath).
#pragma once

#include <string>

namespace vw {

class MeshBuilder;

class ObjExport {
 public:
  // Complete when the call returns; nothing stays behind between calls. False, with an error
  // logged, for a model without voxels or a file that could not be written.
  static bool Save(MeshBuilder& world, const std::string& path);
};

}  // namespace vw
