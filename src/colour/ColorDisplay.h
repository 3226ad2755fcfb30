// The swatch that always shows the current drawing colour and opens and closes the picker
// panel. At creation it shows the panel, so that the picker wakes at start.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace vw {

class GameObject;
class Image;

class ColorDisplay : public Component {
 public:
  GameObject* picker = nullptr;  // the picker panel, set in the scene
  Image* image = nullptr;        // the swatch, this object's image
  const Color* color = nullptr;  // the current drawing colour, set in the scene

  // Shows the panel if it is hidden, hides it if it is shown.
  void TogglePicker();

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace vw
