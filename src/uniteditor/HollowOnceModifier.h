// One-shot button: hollows the model once (all six face neighbours present).
#pragma once

#include "uniteditor/OneShotModifier.h"

namespace vw {

class Holder;

class HollowOnceModifier : public OneShotModifier {
 public:
  Holder* holder = nullptr;  // the model, set in the scene

 protected:
  void Act() override;
};

}  // namespace vw
