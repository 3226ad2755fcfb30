// Frame time of the engine. The engine advances it once per frame.
#pragma once

#include <cstdint>

namespace vw {

struct Time {
  double time = 0;          // scaled seconds since the engine started
  double unscaledTime = 0;  // real seconds
  float deltaTime = 0;      // scaled seconds of the last frame
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  double fixedTime = 0;
  int64_t frameCount = 0;
};

}  // namespace vw
