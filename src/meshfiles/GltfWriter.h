// A mesh as a binary glTF 2.0 file (.glb), its JSON written by tinygltf and the container as
// tinygltf lays it out, the buffer streamed into it: one scene, one node, one
// mesh of one triangle primitive with POSITION, NORMAL and COLOR_0, and one opaque material
// (base colour white, not metallic, fully rough) that the vertex colours tint.
//
// glTF is right-handed with y up and its assets face +z: every position and normal (x, y, z)
// of the engine's left-handed frame is written as (x, y, -z) (a turn of the model, not a
// mirror, so the front the editor's camera sees faces the reader), positions scaled by
// `metresPerVoxel`, and triangle (a, b, c) as a, c, b, counter-clockwise seen from outside.
//
// Colours are vertex colours, not a texture: a voxel's colour is exact on every face whatever
// the reader's filtering, there is no texture size to outgrow, and a mesh whose faces own
// their vertices needs nothing more. glTF vertex colours are linear, so each sRGB colour of
// the editor is decoded (alpha is dropped: the material is opaque). Corners alike in
// position, normal and colour are one vertex, in order of first use. The buffer holds the
// positions, normals, colours (32-bit floats) and the indices (32-bit), in that order.
//
// The mesh needs a normal and a colour per vertex and at least one whole triangle, and the
// file must stay under 4 GiB; anything else, like a file that cannot be written, is a
// failure: logged as an error, false returned, and the previous file, if any, kept (the file
// is replaced atomically).
#pragma once

#include <functional>
#include <string>

#include "engine/Mesh.h"
#include "meshfiles/MeshParts.h"

namespace vw {

class GltfWriter {
 public:
  // `progress`, when given, hears fractions from 0 to 1 as the work goes on; `failure`
  // receives a failure's text as logged.
  static bool WriteFile(const std::string& path, const Mesh& mesh, float metresPerVoxel,
                        const std::function<void(float)>& progress = {}, std::string* failure = nullptr);
  // The same file for the mesh the parts stand for, which is never held whole: the parts are
  // made on worker threads, once to count the vertices and find the bounds that the JSON
  // gives before the buffer, then once for each block of the buffer as it is written.
  // Vertices are joined across parts only where `parts.mayMeet` allows.
  static bool WriteFile(const std::string& path, const MeshParts& parts, float metresPerVoxel,
                        const std::function<void(float)>& progress = {}, std::string* failure = nullptr);
};

}  // namespace vw
