// The tool that places a default-coloured voxel in the empty cell in front of the touched face.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/PointerEventData.h"
#include "tools/ToolTarget.h"

namespace vw {

class MeshBuilder;
class Memory;
class Symmetry;

class Add : public Component, public IPointerDownHandler, public IToolAim {
 public:
  MeshBuilder* builder = nullptr;
  Memory* memory = nullptr;            // records each use as one undo step; set in the scene
  const Symmetry* symmetry = nullptr;  // each edit also acts on the mirror images; none: no mirroring

  // One touch at screen point (x, y) in pixels, z = 0.
  void Request(Vector3 input);
  ToolTarget Aim(Vector3 input) override;
  // Acts only while enabled: the enabled switch is the tool's selection.
  void OnPointerDown(PointerEventData& data) override;
};

}  // namespace vw
