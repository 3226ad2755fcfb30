// Direct pad: drag to slide the camera in its own view plane; the scene follows the finger.
// Fixed tuning. A second finger on the pad while the first is down is ignored. With an
// `orbit`, the slide goes to the orbit's goal (and its pivot comes along), easing.
#pragma once

#include "engine/Component.h"
#include "engine/PointerEventData.h"

namespace vw {

class OrbitCamera;

class Move : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
 public:
  float sensitivity = 5;
  float smoothing = 3;
  Vector2 smoothV;
  Vector2 prevPos;
  bool pressed = false;
  OrbitCamera* orbit = nullptr;  // set in the scene; none: the pad moves the camera itself

  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void ResetParams(PointerEventData& data);

 protected:
  void Start() override;

 private:
  Transform* camera_ = nullptr;
  int pointer_ = 0;
};

}  // namespace vw
