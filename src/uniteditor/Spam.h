// Developer load generator: two seconds after start, adds an x by y by z block of white
// units one at a time (each add rebuilds the whole mesh) and logs how long that took.
#pragma once

#include "engine/Component.h"

namespace vw {

class Spam : public Component {
 public:
  int xLength = 0, yLength = 0, zLength = 0;
  static constexpr float kDelay = 2;

 protected:
  void Start() override;

 private:
  Routine Run();
};

}  // namespace vw
