// The tool that takes the touched voxel's colour into the colour picker (and through it into
// the selected palette slot). Nothing happens while the picker panel is hidden or when the
// touched cell holds no voxel.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/PointerEventData.h"
#include "tools/ToolTarget.h"

namespace vw {

class MeshBuilder;

class Pipette : public Component, public IPointerDownHandler, public IToolAim {
 public:
  MeshBuilder* builder = nullptr;

  // One touch at screen point (x, y) in pixels, z = 0.
  void Request(Vector3 input);
  ToolTarget Aim(Vector3 input) override;
  void OnPointerDown(PointerEventData& data) override;
};

}  // namespace vw
