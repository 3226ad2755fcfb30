// Frame-rate read-out with an optional running mean. Each frame `deltaTime` moves a tenth of
// the way to the frame's real duration, f = 1/`deltaTime` is added to `frameCum` and
// `frames` counts up; the element's text shows the mean `frameCum`/`frames` when `avarage`
// is set, else f, rounded to whole frames per second with halves to even. Frames while
// `deltaTime` is still 0 (zero-length frames at the start) are skipped, so the mean stays
// finite.
#pragma once

#include "engine/Component.h"

namespace vw {

class Text;

class FPSCounter : public Component {
 public:
  bool avarage = false;
  float deltaTime = 0;
  float frameCum = 0;
  int frames = 0;
  Text* text = nullptr;

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace vw
