// The tool that deletes the touched voxel.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/PointerEventData.h"
#include "tools/ToolTarget.h"

namespace vw {

class MeshBuilder;
class Memory;
class Symmetry;

class Remove : public Component, public IPointerDownHandler, public IToolAim {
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
