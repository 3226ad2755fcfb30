/*
 * Advances one deadline, next_, by a frame's length per call and returns the time left until it.
 */
#include "frontend/FramePacer.h"

#include <algorithm>

namespace vw {

double FramePacer::Wait(double now, int target, double refreshPeriod) {
  if (target <= 0) {
    started_ = false;
    return 0;
  }
  const double budget = 1.0 / target;
  if (!started_) next_ = now;
  started_ = true;
  next_ += budget;
  // At 50 a second, 0.03 s late restarts here; 0.01 s does not.
  if (now - next_ > budget) next_ = now;
  return std::max(0.0, next_ - std::max(0.0, refreshPeriod) - now);
}

}  // namespace vw
