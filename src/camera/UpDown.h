// Double tap, then drag, to raise or lower the camera. While it drags, the view-surface
// `pan` and `look` are switched off, and the press that starts it sends them no tool request.
// Scaled by the settings' pan factor, as `pan` is.
#pragma once

#include <cmath>

#include "engine/Component.h"
#include "engine/PointerEventData.h"

namespace vw {

class pan;
class look;
struct Settings;

class UpDown : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
 public:
  vw::pan* pan = nullptr;
  vw::look* look = nullptr;
  const Settings* settings = nullptr;  // set in the scene
  float maxDoubleclickDelay = 0.4f;
  float sensitivity = 0.01f;
  // Time of the last press; none yet, so the first press in a scene is a single one.
  float firstClick = -INFINITY;
  Vector2 startMouse;
  bool dragging = false;
  float prevB = 0;

  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;

 protected:
  void Start() override;

 private:
  void SwitchViewControls(bool on);
  Transform* camera_ = nullptr;
};

}  // namespace vw
