// A mesh in the form the renderer uploads: vertex bytes, index bytes, and for each sub-mesh its
// triangles grouped by the way they face, so that whole groups facing away from the camera
// are not drawn.
//
// Vertices are packed into 16 bytes where that loses nothing the shaders see: positions on the
// half-unit lattice (voxel corners) within +-16383 units, colours, normals and UV0's u within
// their unit ranges. A packed vertex holds
//   int16 x4  position times 2, and u times 32767 (kept as integers: times unpack())
//   snorm8 x4 normal (w zero)
//   unorm8 x4 colour
// Other meshes keep floats: position and u, normal, colour (44 bytes). Colours and u lose at
// most half a step of 1/255 and 1/32767, which no picture shows; positions are exact. Indices
// are 16-bit where the vertices fit, else 32-bit.
//
// Groups: a triangle whose three normals are the same axis direction and whose corners wind
// about that normal as the engine's faces do (clockwise seen from outside) joins that
// direction's group; all others form a seventh group, always drawn. Inside a group the
// triangles keep their mesh order. A direction's group knows the range of its planes along
// its axis, so that FacesCamera can tell when no triangle of it can be seen from a point.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace vw {

class Mesh;

class PackedMesh {
 public:
  static constexpr int kDirections = 6;  // +x, -x, +y, -y, +z, -z; group 6 holds the rest
  static constexpr int kGroups = kDirections + 1;
  static constexpr size_t kPackedStride = 16;
  static constexpr size_t kFloatStride = 11 * sizeof(float);

  struct Group {
    size_t firstIndex = 0;  // into the sub-mesh's indices, counted from the mesh's first
    size_t count = 0;
    float lo = 0, hi = 0;  // the planes' extent along the direction's axis
  };
  using SubMesh = std::array<Group, kGroups>;

  static PackedMesh Of(const Mesh& mesh);

  bool packed = false;
  bool wideIndices = false;  // 32-bit indices
  std::vector<uint8_t> vertices;
  std::vector<uint8_t> indices;
  std::vector<SubMesh> subMeshes;
  Vector3 boundsMin, boundsMax;  // of the vertices; both zero for none

  size_t stride() const { return packed ? kPackedStride : kFloatStride; }
  size_t indexSize() const { return wideIndices ? 4 : 2; }
  // The factors that turn the position attribute into position and u.
  std::array<float, 4> unpack() const;
  // Whether a triangle of direction group `direction` may face `eye` (in the mesh's space): a
  // face is seen only from the side its normal points to.
  static bool FacesCamera(int direction, const Group& group, Vector3 eye);
};

}  // namespace vw
