// On each modifier panel: switches its modifier off through `onStop`.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"

namespace vw {

class StopModifier : public Component {
 public:
  Event<> onStop;  // e.g. bound to MirrorModifier.Stop or AutoHollowModifier.Stop

  void Stop() { onStop.Invoke(); }
};

}  // namespace vw
