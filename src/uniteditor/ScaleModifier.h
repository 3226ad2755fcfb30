// One-shot button: triples the model (refused from 30 units on).
#pragma once

#include "uniteditor/OneShotModifier.h"

namespace vw {

class ScaleModifier : public OneShotModifier {
 protected:
  void Act() override;
};

}  // namespace vw
