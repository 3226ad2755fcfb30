#include "shell/FPSMeter.h"

#include <cmath>
#include <string>

#include "engine/GameObject.h"
#include "engine/Text.h"
#include "engine/Time.h"

namespace vw {

void FPSMeter::Awake() {
  if (!text) text = gameObject().GetComponent<Text>();
}

void FPSMeter::Update() {
  deltaTime += (time().unscaledDeltaTime - deltaTime) * 0.1f;
  if (!(deltaTime > 0) || !text) return;
  // 1/deltaTime cannot exceed ten times the first frame's rate, but a tiny first frame
  // could still leave the int range.
  double fps = std::trunc(1.0 / deltaTime);
  text->text = std::to_string(static_cast<long long>(std::fmin(fps, 1e15)));
}

}  // namespace vw
