// Developer load generator for the voxel editor: when it starts, fills the box from the
// origin to (scale, scale, scale) in the scene's MeshBuilder, rebuilding each touched chunk
// once.
#pragma once

#include "engine/Component.h"

namespace vw {

class stress : public Component {
 public:
  int scale = 0;

 protected:
  void Start() override;
};

}  // namespace vw
