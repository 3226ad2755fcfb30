// View-surface turn: a drag turns the camera's target orientation, and the camera eases
// toward it every frame. An undragged touch becomes a tool request after `reqDelay`.
// Scaled by the settings' look factor, read at every use (the default factor without
// settings).
#pragma once

#include "camera/TapGate.h"
#include "engine/Component.h"
#include "engine/PointerEventData.h"

namespace vw {

class Camera;
struct Settings;

class look : public Component, public IPointerDownHandler, public IDragHandler {
 public:
  const Settings* settings = nullptr;  // set in the scene
  float speed = 2;
  float smoothing = 5;
  float reqDelay = 0.15f;
  Quaternion rot;  // target orientation; also written by the unit editor's camera reset
  Vector2 startMouse;
  float startTime = 0;
  bool done = true;
  Vector3 inputs;

  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;

 protected:
  void Start() override;
  void Update() override;

 private:
  Camera* camera_ = nullptr;
  TapGate gate_;
};

}  // namespace vw
