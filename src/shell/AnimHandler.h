// The start-up scene's idle animation: cubes drop from `fallPoint` and pile up while the
// `pusher` shoves the pile.
//
// At start one copy of `faller` appears at `fallPoint`, unrotated. One second later a loop
// begins that forever waits a second, plays the pusher's "Push" state and drops another
// copy, so copies appear 0, 2, 3, 4, ... seconds after start. Each copy is destroyed 30
// seconds after it appeared, which keeps about 30 of them alive at once. Times are scaled.
// Without a `fallPoint` the copies appear at the handler's own position; without a `pusher`
// the loop only drops cubes.
#pragma once

#include "engine/Component.h"
#include "engine/Prefab.h"

namespace vw {

class Animator;

class AnimHandler : public Component {
 public:
  static constexpr float kLifetime = 30;
  static constexpr const char* kPushState = "Push";

  Prefab faller;
  Transform* fallPoint = nullptr;
  Animator* pusher = nullptr;

  // Copies dropped so far, destroyed ones included.
  int dropped() const { return dropped_; }

 protected:
  void Start() override;

 private:
  void Drop();
  Routine Repeat();
  int dropped_ = 0;
};

}  // namespace vw
