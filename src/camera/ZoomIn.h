// Zoom button: each press steps the camera `zoomStep` units along its view direction (a
// negative step moves back). Holding does not repeat; a second finger is ignored. With an
// `orbit`, the step goes toward the orbit's pivot (never closer than its least distance),
// easing.
#pragma once

#include "engine/Component.h"
#include "engine/PointerEventData.h"

namespace vw {

class OrbitCamera;

class ZoomIn : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  float zoomStep = 2;
  bool pressed = false;
  OrbitCamera* orbit = nullptr;  // set in the scene; none: the camera itself steps

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;

 protected:
  void Start() override;

 private:
  Transform* camera_ = nullptr;
  int pointer_ = 0;
};

}  // namespace vw
