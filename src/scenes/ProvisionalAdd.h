// TEMPORARY — remove together with its line in EditingScene.cpp when the Add tool lands in
// src/tools. Until then it lets the window be tried: a left-button or one-finger press on the
// touch surface adds a voxel in front of the touched face (the floor or a voxel), in `color`.
// It follows the tools' touch ray: main camera through the press point, up to 100 units,
// cell = RoundToVoxelGrid(hit point + half the hit normal).
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/PointerEventData.h"

namespace vw {

class MeshBuilder;

class ProvisionalAdd : public Component, public IPointerDownHandler {
 public:
  MeshBuilder* builder = nullptr;
  Color color{0.93f, 0.47f, 0.18f, 1};

  void OnPointerDown(PointerEventData& data) override;
  // One press at screen point (x, y); false when the ray hits nothing.
  bool Request(Vector3 inp);
};

}  // namespace vw
