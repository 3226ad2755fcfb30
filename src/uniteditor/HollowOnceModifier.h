// One-shot button: hollows the model once (all six face neighbours present).
#pragma once

#include "uniteditor/OneShotModifier.h"

namespace vw {

class HollowOnceModifier : public OneShotModifier {
 protected:
  void Act() override;
};

}  // namespace vw
