/*
 * Passes both corners, in the order given, to the builder's RemoveVoxels.
 */
#include "tools/Unfill.h"

#include "world/MeshBuilder.h"

namespace vw {

void Unfill::EditBox(Vector3 a, Vector3 b) { builder->RemoveVoxels(a, b); }

}  // namespace vw
