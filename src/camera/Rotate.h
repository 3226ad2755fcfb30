// Direct pad: drag to turn the camera in place, pitch limited to ±70 degrees, roll 0.
// Fixed tuning; ignores the user's sensitivity settings. A second finger on the pad while
// the first is down is ignored.
#pragma once

#include "engine/Component.h"
#include "engine/PointerEventData.h"

namespace vw {

class Rotate : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
 public:
  float sensitivity = 5;
  float smoothing = 3;
  Vector2 smoothV;
  Vector2 prevPos;
  bool pressed = false;
  Vector2 mouseLook;  // accumulated yaw (x) and inverted pitch (y), degrees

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
