// The textured export: a Wavefront OBJ mesh, its material file and a colour texture, written
// side by side as NAME.obj, NAME.mtl and NAME.png (they refer to each other by bare file
// names, so they must stay in one folder).
//
// OBJ readers work in a right-handed frame with y up; the engine's is left-handed. Every
// position and normal (x, y, z) is written as (x, y, -z), a turn of the model (not a mirror:
// the model keeps its handedness, as in the STL), and triangle (a, b, c) as a, c, b so that it
// faces outwards in that frame. The text: "mtllib NAME.mtl", the "v" lines, an empty line, the
// "vn" lines, an empty line, the "vt" lines (as the mesh holds them), then per sub-mesh an
// empty line, "usemtl MainMaterial" and its "f a/a/a c/c/c b/b/b" lines (position, texture
// coordinate and normal share one index, counted from 1). Numbers are in GeneralFormat; every
// line ends in "\n".
//
// The material is opaque and takes its colour from NAME.png ("d 1.000000": readers that
// honour the older "Tr" keyword would otherwise take the material as fully transparent).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Mesh.h"
#include "engine/Texture2D.h"
#include "meshfiles/MeshParts.h"

namespace vw {

class ObjWriter {
 public:
  // The OBJ text of `m`, referring to the material file `name`.mtl.
  static std::string MeshToString(const Mesh& m, const std::string& name);
  // The MTL text; its last line, "map_Kd `fileName`.png", has no line feed.
  static std::string MaterialText(const std::string& fileName);
  // The colours in their TexelLayout: colour i at the texel whose centre the colour-strip
  // mesh samples (one row below 4097 colours), padding texels repeating the last colour.
  static Texture2D ColorStrip(const std::vector<Color>& colors);

  // Writes `path` + `fileName` + ".obj", ".mtl" and ".png" (`tex` as 8-bit RGBA PNG) as one
  // AtomicFileSet: all three new, or, after a failure (logged as an error, the call returns
  // false), all three as they were. `path` is a directory part ending in "/", or empty.
  // `failure`, when given, receives the failure's text as logged.
  static bool Export(const Mesh& m, const std::string& path, const std::string& fileName,
                     const Texture2D& tex, std::string* failure = nullptr);
  // The same for a mesh in parts, its text that of the mesh they stand for. The .obj is
  // written as its text is made, on worker threads, a section of a part at a time: every part
  // is made once for each of the four sections, and only a few exist at a time.
  static bool Export(const MeshParts& parts, const std::string& path, const std::string& fileName,
                     const Texture2D& tex, std::string* failure = nullptr);
};

}  // namespace vw
