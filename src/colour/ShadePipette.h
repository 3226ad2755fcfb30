// The shade grid's pipette button (the voxel editor's pipette is the Pipette tool): arms the
// unit editor's colouring tool's pick mode. Only the colouring tool disarms it, after a pick.
// The button is tinted `active` while armed and `def` otherwise.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace vw {

class Image;

class ShadePipette : public Component {
 public:
  bool going = false;
  Color def = Color::White();
  Color active{0.55f, 0.85f, 1, 1};
  Image* image = nullptr;  // the button's own image, taken at creation

  // Bound to the button.
  void StartPipette() { going = true; }

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace vw
