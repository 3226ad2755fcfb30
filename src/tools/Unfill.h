// The box tool that removes every voxel of the box. Both corners are cells in front of the touched faces, as
// for Fill.
#pragma once

#include "tools/BoxTool.h"

namespace vw {

class Unfill : public BoxTool {
 protected:
  void EditBox(Vector3 a, Vector3 b) override;
  ToolTarget::Effect BoxEffect() const override { return ToolTarget::Effect::kRemove; }
};

}  // namespace vw
