// Replays the tutorial animation of its element: Force fires the trigger "Start" of the
// element's animation controller, which shows the steps. Force is bound in the scene; without
// a controller it does nothing.
#pragma once

#include "engine/Component.h"

namespace vw {

class Tutorial : public Component {
 public:
  void Force();
};

}  // namespace vw
