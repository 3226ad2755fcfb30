// The quads of a voxel's six faces as the surface mesh has them, for the mesher and for
// whoever must reproduce its triangles exactly (the world's ray casts). Faces run in the
// order of the face flags (up, down, left, right, forward, back); a corner is the voxel's
// position plus half of its signs.
#pragma once

#include <cstdint>

#include "engine/Math.h"

namespace vw {

enum Face { kFaceUp, kFaceDown, kFaceLeft, kFaceRight, kFaceForward, kFaceBack, kFaceCount };

// Corner signs per face, in emission order.
inline constexpr int8_t kFaceCorners[kFaceCount][4][3] = {
    {{+1, +1, +1}, {+1, +1, -1}, {-1, +1, +1}, {-1, +1, -1}},  // up
    {{-1, -1, -1}, {-1, -1, +1}, {+1, -1, -1}, {+1, -1, +1}},  // down
    {{-1, +1, +1}, {-1, +1, -1}, {-1, -1, +1}, {-1, -1, -1}},  // left
    {{+1, -1, -1}, {+1, -1, +1}, {+1, +1, -1}, {+1, +1, +1}},  // right
    {{+1, +1, +1}, {-1, +1, +1}, {+1, -1, +1}, {-1, -1, +1}},  // forward
    {{-1, -1, -1}, {+1, -1, -1}, {-1, +1, -1}, {+1, +1, -1}},  // back
};

// The quad's two triangles as corner numbers: the face's triangle list entries, less the
// quad's first vertex.
inline constexpr int32_t kFaceTriangles[kFaceCount][6] = {
    {0, 1, 2, 2, 1, 3}, {3, 1, 2, 2, 1, 0}, {0, 1, 2, 2, 1, 3},
    {3, 1, 2, 2, 1, 0}, {0, 1, 2, 2, 1, 3}, {3, 1, 2, 2, 1, 0},
};

inline constexpr Vector3 kFaceNormals[kFaceCount] = {
    {0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -1},
};

}  // namespace vw
