// Base of the one-shot modifier buttons: the header image is tinted `actColor` while the
// button is held and `defColor` otherwise; the release performs the button's action.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/PointerEventData.h"

namespace vw {

class Image;

class OneShotModifier : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  Color defColor = Color::White();
  Color actColor{0.55f, 0.85f, 1, 1};
  Image* top = nullptr;

  void OnPointerDown(PointerEventData&) override;
  void OnPointerUp(PointerEventData&) override;

 protected:
  void Start() override;
  virtual void Act() = 0;
};

}  // namespace vw
