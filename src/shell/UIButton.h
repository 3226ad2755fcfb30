// A push button that tints its image while pressed and eases back to its base colour.
//
// A press multiplies the base colour by `multiplier` and invokes PointerDown. A release
// restores the base colour and invokes PointerUp only if the pointer ended less than 4
// pixels from where it went down (or `moveAllowed` is set), so a press that turns into a
// scroll does not fire. Each frame the image's colour covers 1/`smoothing` of the way to the
// target (the weight clamped to 0..1); when the button is shown again it jumps to its base
// colour without easing. The image is `overrideGraphic`, or the Image on the button's own
// element; without either the button still fires but tints nothing.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/PointerEventData.h"

namespace vw {

class Image;

class UIButton : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  // A release at this distance from the press point or farther is a move, not a tap.
  static constexpr float kMoveLimit = 4;

  Color multiplier{0.8f, 0.8f, 0.8f, 1};
  Image* overrideGraphic = nullptr;
  bool colorControl = true;
  float smoothing = 3;
  Event<> PointerDown;
  Event<> PointerUp;
  bool moveAllowed = false;

  Color target;
  Color saved = Color::White();
  Image* image = nullptr;
  Vector2 downPos;

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;

 protected:
  void Start() override;
  void OnEnable() override;
  void Update() override;
};

}  // namespace vw
