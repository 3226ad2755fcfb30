// Frame-rate read-out: each frame `deltaTime` moves a tenth of the way to the frame's real
// duration (time scaling does not affect it) and the element's text shows 1/`deltaTime`
// truncated to whole frames per second. `deltaTime` starts at 0, so the first values are
// large. While `deltaTime` is still 0 (only zero-length frames so far) the text is left as
// it is rather than showing an infinite rate.
#pragma once

#include "engine/Component.h"

namespace vw {

class Text;

class FPSMeter : public Component {
 public:
  float deltaTime = 0;
  Text* text = nullptr;

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace vw
