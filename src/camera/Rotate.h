// Direct pad: drag to turn the camera in place, pitch limited to ±70 degrees, roll 0.
// Fixed tuning; ignores the user's sensitivity settings. A second finger on the pad while
// the first is down is ignored.
//
// With an `orbit`, a drag turns the camera around the orbit's pivot instead, as a right-drag
// does (the same degrees per pixel, the model following the finger), so that the model stays
// in view.
#pragma once

#include "engine/Component.h"
#include "engine/PointerEventData.h"

namespace vw {

class OrbitCamera;

class Rotate : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
 public:
  float sensitivity = 5;
  float smoothing = 3;
  Vector2 smoothV;
  Vector2 prevPos;
  bool pressed = false;
  Vector2 mouseLook;             // accumulated yaw (x) and inverted pitch (y), degrees
  OrbitCamera* orbit = nullptr;  // set in the scene; none: the pad turns the camera in place

  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  // As a press, without the pressed check.
  void ResetParams(PointerEventData& data);

 protected:
  void Start() override;

 private:
  Transform* camera_ = nullptr;
  int pointer_ = 0;
};

}  // namespace vw
