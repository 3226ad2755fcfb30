// Keeps two slider values. Nothing reads them yet.
#pragma once

#include "engine/Component.h"

namespace vw {

class WorkSettings : public Component {
 public:
  static inline float moveSensitivity = 0;
  static inline float lookSensitivity = 0;

  void MoveSensitivity(float value) { moveSensitivity = value; }
  void LookSensitivity(float value) { lookSensitivity = value; }
};

}  // namespace vw
