/*
 * Passes the two corners of the box to the builder's AddVoxels.
 */
#include "tools/Fill.h"

#include "world/MeshBuilder.h"

namespace vw {

void Fill::EditBox(Vector3 a, Vector3 b) { builder->AddVoxels(a, b); }

}  // namespace vw
