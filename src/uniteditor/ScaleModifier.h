// One-shot button: triples the model (refused from 30 units on).
#pragma once

#include "uniteditor/OneShotModifier.h"

namespace vw {

class Holder;

class ScaleModifier : public OneShotModifier {
 public:
  Holder* holder = nullptr;  // the model, set in the scene

 protected:
  void Act() override;
};

}  // namespace vw
