// Shows on the 3D view what the selected tool would act on: under the hovering mouse, and
// under a finger while it is down (for the box tools, the box up to where the finger is).
// Each frame (the camera may have moved) it asks the enabled tool among `tools` that answers
// IToolAim and places the objects the scene gave it, colouring their renderers' first
// materials:
//   ghost    a unit cube on the empty cell a voxel would go in (Add, a first box corner);
//   outline  the edges of that cell, of the voxel a tool would change or take a colour from,
//            or of the box (its mesh is replaced to fit: OutlineMesh);
//   box      a unit cube stretched over the box from the placed corner to the hovered cell.
// Add and Fill show in `addColor`, Remove and Unfill in `removeColor`, Paint and the buckets
// in the current drawing colour, the pipette in `pickColor`, Select and Face in `selectColor`; the ghost and
// the box are translucent. What is shown is hidden when the pointer leaves the view, lifts (a finger) or no
// tool answers. Nothing of the model, the undo history or the tools changes.
#pragma once

#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Mesh.h"
#include "engine/PointerEventData.h"
#include "tools/ToolTarget.h"

namespace vw {

class GameObject;

class ToolPreview : public Component,
                    public IPointerHoverHandler,
                    public IPointerDownHandler,
                    public IDragHandler,
                    public IPointerUpHandler {
 public:
  std::vector<Component*> tools;  // the tool bar's tools; the enabled one is asked
  GameObject* ghost = nullptr;
  GameObject* outline = nullptr;
  GameObject* box = nullptr;
  const Color* paintColor = nullptr;  // the current drawing colour
  Color addColor = Color::White();
  Color removeColor = Color::Red();
  Color pickColor = Color::White();
  Color selectColor = Color::White();
  float ghostAlpha = 0.35f;
  float boxAlpha = 0.25f;
  static constexpr float kOutlineWidth = 0.06f;

  // Appends the six faces of the box `centre` ± `half` to `mesh` and their triangles to
  // `triangles`, wound outward, in vertex colour `color`.
  static void AppendBox(Mesh& mesh, std::vector<int32_t>& triangles, Vector3 centre, Vector3 half,
                        Color color = Color::White());
  // A cube of `side` centred on the origin, wound outward, white vertex colours.
  static std::shared_ptr<Mesh> CubeMesh(float side);
  // The twelve edges of a box of `size` centred on the origin, as square beams `width` thick
  // centred on the edges, wound outward.
  static std::shared_ptr<Mesh> OutlineMesh(Vector3 size, float width);
  // What is shown since the last frame; kind kNone while nothing is.
  const ToolTarget& shown() const { return shown_; }

  void OnPointerHover(PointerEventData& data) override;
  void OnPointerExit(PointerEventData& data) override;
  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;

 protected:
  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  void Show(const ToolTarget& target);
  void Place(GameObject* object, Vector3 centre, Vector3 scale, Color color);
  void Hide(GameObject* object);
  void SetOutline(Vector3 size, Vector3 centre, Color color);

  bool pointing_ = false;
  int pointer_ = -1;
  Vector2 point_;
  Vector3 outlineSize_;
  ToolTarget shown_;
};

}  // namespace vw
