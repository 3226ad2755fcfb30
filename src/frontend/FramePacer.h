// Paces the window's frame loop to a target rate by deadlines: frame n starts n / target
// seconds after the first, so waits do not drift with the time each frame takes. With vsync
// the swap itself waits for the display's next refresh, so the loop sleeps only until one
// refresh before the frame is due, and the frames, each on a refresh, average the target
// even when it is no whole fraction of the refresh rate. A loop that falls more than a frame
// behind starts its deadlines afresh rather than racing to catch up.
#pragma once

namespace vw {

class FramePacer {
 public:
  // Seconds to sleep after the frame that ended at `now` (seconds on any steady clock), for
  // `target` frames a second (none to sleep when it is 0 or less). `refreshPeriod` is the
  // display's refresh interval in seconds while the swap waits for it, 0 without vsync.
  double Wait(double now, int target, double refreshPeriod);

 private:
  double next_ = 0;  // when the next frame should start
  bool started_ = false;
};

}  // namespace vw
