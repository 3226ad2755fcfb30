// A mesh as a 3MF file for (colour) 3D printing: one mesh object of welded vertices (corners at
// one position become one vertex, as a 3MF mesh must be; numbered in order of first use),
// coloured per triangle through one group of base materials, one per distinct colour in order
// of first use. The package is laid out as lib3mf 1.8 writes it, byte for byte, and streamed:
// the mesh is read in parts, four times over, and neither it nor its text is held whole.
// Base materials are in the core of 3MF, so every reader takes them; their display colours
// are the editor's sRGB colours in 8 bits per channel, opaque.
//
// 3MF is right-handed with z up, in millimetres: every position (x, y, z) of the engine's
// frame is written as (z, -x, y) scaled by `mmPerVoxel`, as the STL has it (so the two land
// alike on a printer's bed), and triangle (a, b, c) as a, c, b, counter-clockwise seen from
// outside. A triangle takes the colour of its first corner.
//
// The mesh needs a colour per vertex, at least one whole triangle and coordinates within a
// billion millimetres; anything else, like a file that cannot be written, is a failure:
// logged as an error, false returned, and the previous file, if any, kept (the file is
// replaced atomically).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Mesh.h"
#include "meshfiles/MeshParts.h"

namespace vw {

class ThreeMfWriter {
 public:
  // `progress`, when given, hears fractions from 0 to 1 as the work goes on; `failure`
  // receives a failure's text as logged.
  static bool WriteFile(const std::string& path, const Mesh& mesh, float mmPerVoxel,
                        const std::function<void(float)>& progress = {}, std::string* failure = nullptr);
  // The same file for the mesh the parts stand for.
  static bool WriteFile(const std::string& path, const MeshParts& parts, float mmPerVoxel,
                        const std::function<void(float)>& progress = {}, std::string* failure = nullptr);
};

}  // namespace vw
