// The tool that recolours the touched voxel with the current colour, on pointer down and on
// every drag event (each event one cell: cells passed over between two events stay as they
// are). A whole stroke, from down to up, is one undo step.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/PointerEventData.h"
#include "tools/ToolTarget.h"

namespace vw {

class MeshBuilder;
class Memory;
class Symmetry;

class Paint : public Component,
              public IPointerDownHandler,
              public IDragHandler,
              public IPointerUpHandler,
              public IToolAim {
 public:
  MeshBuilder* builder = nullptr;
  Memory* memory = nullptr;            // records each stroke as one undo step; set in the scene
  const Color* color = nullptr;        // the current drawing colour, set in the scene; none: no change
  const Symmetry* symmetry = nullptr;  // each edit also acts on the mirror images; none: no mirroring

  // One touch at screen point (x, y) in pixels, z = 0.
  void Request(Vector3 input);
  ToolTarget Aim(Vector3 input) override;
  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;

 protected:
  // A tool switched off mid-stroke ignores the rest of it; the stroke so far is one step.
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void EndStroke();
  Memory* stroke_ = nullptr;  // the history the open stroke records into
};

}  // namespace vw
