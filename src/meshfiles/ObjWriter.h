// The textured export: a Wavefront OBJ mesh, its material file and a one-row colour texture,
// written side by side as NAME.obj, NAME.mtl and NAME.png (they refer to each other by bare
// file names, so they must stay in one folder).
//
// The OBJ holds the mesh exactly as given, in the engine's left-handed, y-up coordinates with
// no axis change or rewinding: "mtllib NAME.mtl", the "v" lines, an empty line, the "vn"
// lines, an empty line, the "vt" lines, then per sub-mesh an empty line, "usemtl
// MainMaterial" and its "f a/a/a b/b/b c/c/c" lines (position, texture coordinate and normal
// share one index, counted from 1). Numbers are in GeneralFormat; every line ends in "\n".
//
// The material is opaque and takes its colour from NAME.png ("d 1.000000": readers that
// honour the older "Tr" keyword would otherwise take the material as fully transparent).
#pragma once

#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Mesh.h"
#include "engine/Texture2D.h"

namespace vw {

class ObjWriter {
 public:
  // The OBJ text of `m`, referring to the material file `name`.mtl.
  static std::string MeshToString(const Mesh& m, const std::string& name);
  // The MTL text; its last line, "map_Kd `fileName`.png", has no line feed.
  static std::string MaterialText(const std::string& fileName);
  // colors.size() x 1 texels, texel i (from the left) = colour i.
  static Texture2D ColorStrip(const std::vector<Color>& colors);

  // Writes `path` + `fileName` + ".obj", then ".mtl", then ".png" (`tex` as 8-bit RGBA PNG);
  // `path` is a directory part ending in "/", or empty. Each file is replaced atomically. The
  // first failure stops the export: it is logged as an error, the files before it stay, the
  // later ones are not written, and the call returns false.
  static bool Export(const Mesh& m, const std::string& path, const std::string& fileName,
                     const Texture2D& tex);
};

}  // namespace vw
