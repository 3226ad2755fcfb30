// View-surface joystick: while the finger is held away from where it went down, the camera
// keeps moving, faster the farther it is from the origin. An undragged touch becomes a tool
// request after `reqDelay`. Scaled by the settings' pan factor, read at every use (the
// default factor without settings).
#pragma once

#include "camera/TapGate.h"
#include "engine/Component.h"
#include "engine/PointerEventData.h"

namespace vw {

class Camera;
struct Settings;

class pan : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
 public:
  const Settings* settings = nullptr;  // set in the scene
  float speed = 2;
  float maxDrag = 0.4f;  // fraction of the screen height; pixels once started
  float reqDelay = 0.15f;
  Vector2 startMouse;
  float horizontalActivity = 0;
  float verticalActivity = 0;
  float startTime = 0;
  bool done = true;
  Vector3 inputs;

  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;

 protected:
  void Start() override;
  void Update() override;

 private:
  Camera* camera_ = nullptr;
  TapGate gate_;
};

}  // namespace vw
