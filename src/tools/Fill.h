// The box tool that fills every empty cell of the box with a default-coloured voxel.
#pragma once

#include "tools/BoxTool.h"

namespace vw {

class Fill : public BoxTool {
 protected:
  void EditBox(Vector3 a, Vector3 b) override;
  ToolTarget::Effect BoxEffect() const override { return ToolTarget::Effect::kAdd; }
};

}  // namespace vw
