// The Face tool: a press on a voxel's face takes that face's region, the faces that are
// joined to it edge to edge in its plane, open toward the same side (a region may have holes
// and run across chunks); dragging along the face's normal pushes the region out or pulls it
// in by whole voxels, one voxel per voxel's length on the screen. Pushing fills the empty
// cells of the layers in front of the region, each column in the colour of its face's voxel;
// pulling empties that many layers of the region's columns. While dragging, the cells that
// would change show in `preview` (in `pushColor` or `pullColor`; the region's outline in
// `regionColor` before the first step); the release makes the edit, one undo step. A release
// without a step or a cancelled press changes nothing.
#pragma once

#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/PointerEventData.h"
#include "tools/ToolTarget.h"
#include "world/MeshBuilder.h"

namespace vw {

class GameObject;
class Memory;

class Extrude : public Component,
                public IPointerDownHandler,
                public IDragHandler,
                public IPointerUpHandler,
                public IToolAim {
 public:
  MeshBuilder* builder = nullptr;
  Memory* memory = nullptr;       // records each use as one undo step; set in the scene
  GameObject* preview = nullptr;  // a mesh holder and renderer with a translucent material
  Color pushColor = Color::White();
  Color pullColor = Color::Red();
  Color regionColor = Color::White();
  static constexpr float kOutlineWidth = 0.08f;

  // The region of the face of the voxel at `cell` facing `normal` (a unit axis): the voxel
  // first, then the rest in the order found; empty when that face is not open.
  static std::vector<Vector3> Region(const MeshBuilder& builder, Vector3 cell, Vector3 normal);
  // What `steps` would do to `region`: the cells pushing fills (steps > 0; with the colours
  // they take) or pulling empties (steps < 0).
  static std::vector<MeshBuilder::Cell> Pushed(const MeshBuilder& builder, const std::vector<Vector3>& region,
                                               Vector3 normal, int steps);
  static std::vector<Vector3> Pulled(const MeshBuilder& builder, const std::vector<Vector3>& region,
                                     Vector3 normal, int steps);

  // A press at screen point (x, y) of `input`: takes the region under it.
  bool Begin(Vector3 input);
  void DragTo(Vector2 at);
  void End(bool apply);
  bool active() const { return press_.has_value(); }
  int steps() const { return press_ ? press_->steps : 0; }
  const std::vector<Vector3>& region() const;

  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  ToolTarget Aim(Vector3 input) override;

 protected:
  void OnDisable() override;

 private:
  struct Press {
    int pointer;
    Vector2 at;
    Vector3 normal;
    Vector3 facePoint;  // the middle of the pressed face
    std::vector<Vector3> region;
    int steps = 0;
  };
  void ShowPreview();
  std::optional<Press> press_;
  int shownSteps_ = -1;
};

}  // namespace vw
