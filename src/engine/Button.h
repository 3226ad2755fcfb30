// A push button: a click (press and release on it, no drag) invokes onClick. Its look comes
// from the Image and Text on its element and children.
#pragma once

#include "engine/Event.h"
#include "engine/Selectable.h"

namespace vw {

class Button : public Selectable, public IPointerClickHandler {
 public:
  Event<> onClick;
  void OnPointerClick(PointerEventData& data) override;
};

}  // namespace vw
