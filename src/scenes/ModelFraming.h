// Keeps the model in sight in the editing scene: Frame fits the model's voxels in the view
// with a margin, seen along the camera's view now (the Frame button, F and Home); Home does
// the same from the start's three-quarter view, as every model that starts afresh is shown
// (opened, new, imported or recovered: `memory`'s reset). An empty model is seen from the
// start's pose. The camera gets there through `orbit`, easing.
#pragma once

#include <optional>

#include "engine/Component.h"
#include "engine/Math.h"

namespace vw {

class MeshBuilder;
class Memory;
class OrbitCamera;

class ModelFraming : public Component {
 public:
  // The camera's pose at start: three quarters from the front left and somewhat above, so
  // that the first voxels show their top and two sides.
  static constexpr Vector3 kStartPosition{-7.5f, 8.0f, -10.5f};
  static constexpr Vector3 kStartTarget{0, 0.5f, 0};

  // Set in the scene.
  OrbitCamera* orbit = nullptr;
  MeshBuilder* builder = nullptr;
  Memory* memory = nullptr;  // its resets are heard from Start on

  void Frame();
  void Home();
  // The box of every voxel's cube; none for an empty model.
  static std::optional<Bounds> ModelBounds(const MeshBuilder& builder);

 protected:
  void Start() override;

 private:
  void FrameAlong(Vector3 direction);
};

}  // namespace vw
