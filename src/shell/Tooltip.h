// A hover hint: while the mouse rests on this element, `tip` shows `text` beside it (to its
// right, or to its left where the screen ends), above everything else; it hides when the
// pointer leaves or the element goes. One tip element serves any number of these.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/PointerEventData.h"

namespace vw {

class RectTransform;
class Text;

class Tooltip : public Component, public IPointerHoverHandler {
 public:
  std::string text;
  RectTransform* tip = nullptr;  // set in the scene, with its label
  Text* label = nullptr;
  float gap = 8;        // pixels between the element and the tip
  float charWidth = 9;  // pixels a character of the label takes, about
  float padding = 20;   // pixels beside the text, both sides together
  float height = 32;    // pixels

  void OnPointerHover(PointerEventData& data) override;
  void OnPointerExit(PointerEventData& data) override;
  bool showing() const { return showing_; }

 protected:
  void OnDisable() override;

 private:
  void Hide();
  bool showing_ = false;
};

}  // namespace vw
