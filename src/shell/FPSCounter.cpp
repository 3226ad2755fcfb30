#include "shell/FPSCounter.h"

#include <cmath>
#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Text.h"
#include "engine/Time.h"

namespace vw {

void FPSCounter::Awake() {
  if (!text) text = gameObject().GetComponent<Text>();
}

void FPSCounter::Update() {
  deltaTime += (time().unscaledDeltaTime - deltaTime) * 0.1f;
  if (!(deltaTime > 0)) return;
  float f = 1 / deltaTime;
  frames += 1;
  frameCum += f;
  float shown = avarage ? frameCum / frames : f;
  // A denormal first frame could give a rate beyond any integer type.
  if (text) text->text = std::to_string(static_cast<long long>(std::fmin(RoundHalfEven(shown), 1e15f)));
}

}  // namespace vw
