// One-shot button with no action yet: its release only restores its colour.
#pragma once

#include "uniteditor/OneShotModifier.h"

namespace vw {

class OptimizeModifier : public OneShotModifier {
 protected:
  void Act() override {}
};

}  // namespace vw
