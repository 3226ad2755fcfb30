// The lit or unlit look of one tool-bar or window-bar button: its images and labels take the
// `active` tint when lit and the `passive` tint when not. A button with `activeByDefault`
// lights itself when it is created; any other keeps the tint the scene gave it until it is
// first switched.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace vw {

class Image;
class Text;

class ButtonState : public Component {
 public:
  bool activeByDefault = false;
  int id = 0;  // what its bar (ToolSelection, WindowSelection) selects this button by
  Color active = Color::White();
  Color passive{0.6f, 0.6f, 0.6f, 1};
  std::vector<Image*> images;
  std::vector<Text*> text;
  bool isActive = false;

  void SetActive();
  void SetPassive();
  // Every image, then every label, takes `color`.
  void SetColor(Color color);

 protected:
  void Awake() override;
};

}  // namespace vw
