// Binary and text STL from one mesh, for 3D printing and the print service.
//
// Every write converts from the engine's left-handed, y-up coordinates to right-handed, z-up
// ones: positions and normals (x, y, z) become (z, -x, y). That mapping is a mirror, so the
// joined triangle list (sub-meshes in order) is written reversed end to end: the last
// triangle comes first and triangle (a, b, c) is written as c, b, a, which keeps facets facing
// outwards. A facet's normal is ((Nc + Nb) + Na) / 3 of the converted vertex normals, not
// re-normalised.
//
// Binary: 80 zero bytes, the facet count (uint32), then per facet the normal and the three
// vertices as little-endian floats and a zero uint16 — 84 + 50 * facets bytes.
// Text: "solid NAME", per facet "facet normal X Y Z", "outer loop", three "\tvertex X Y Z",
// "endloop", "endfacet", and "endsolid NAME", each line ending in "\n", numbers in
// GeneralFormat, NAME the mesh's name (often empty).
//
// The mesh needs a normal per vertex and sub-meshes of whole triangles; an index outside the
// arrays, like a file that cannot be written, is a failure: it is logged as an error, the
// call returns false (MakeText an empty string, which no valid text is) and no file is left
// behind — files are replaced atomically, so a previous file stays as it was.
#pragma once

#include <string>

#include "engine/Mesh.h"
#include "meshfiles/MeshParts.h"

namespace vw {

class StlWriter {
 public:
  // Streams the facet records to `path` without assembling the file in memory.
  // `failure`, when given, receives the failure's text as logged.
  static bool WriteBinaryFile(const std::string& path, const Mesh& mesh, std::string* failure = nullptr);
  // The same file for a mesh in parts, made on worker threads and written as they come, the
  // last part first. `facets`, the triangles of all parts, goes in the header before any part
  // is made; parts that hold a different number are a failure.
  static bool WriteBinaryFile(const std::string& path, const MeshParts& parts, size_t facets,
                              std::string* failure = nullptr);
  // The same for parts whose number of triangles is known only once they are made: the count
  // goes into the header after the last part.
  static bool WriteBinaryFile(const std::string& path, const MeshParts& parts,
                              std::string* failure = nullptr);
  static bool WriteTextFile(const std::string& path, const Mesh& mesh);
  static std::string MakeText(const Mesh& mesh);
};

}  // namespace vw
