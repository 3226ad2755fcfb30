// The frame loop's pacing, on simulated clocks: a loop whose frames take `work` seconds and,
// with vsync, whose swap returns on the next refresh.
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/FramePacer.h"

namespace vw {
namespace {

struct Paced {
  double rate;     // frames a second over the run
  double longest;  // the longest gap between two frames after the first two
};

Paced Simulate(int target, double refresh, double work, int frames) {
  FramePacer pacer;
  double t = 0, first = 0, last = 0, longest = 0;
  for (int i = 0; i < frames; ++i) {
    t += work;
    if (refresh > 0) t = std::ceil(t / refresh - 1e-9) * refresh;
    if (i == 0) first = t;
    if (i > 1) longest = std::max(longest, t - last);  // the first frame is paced from its end
    last = t;
    t += pacer.Wait(t, target, refresh);
  }
  return {(frames - 1) / (last - first), longest};
}

TEST(FramePacer, FramesAverageTheTargetWithAndWithoutVsync) {
  struct Case {
    const char* name;
    int target;
    double refresh, work;
    double rate;
    double longestGap;  // no frame waits longer than this after the one before
  } cases[] = {
      {"no vsync, light frames", 45, 0, 0.002, 45, 1.0 / 45},
      {"no vsync, heavier frames", 30, 0, 0.010, 30, 1.0 / 30},
      {"vsync 60 Hz, a target between refreshes", 45, 1.0 / 60, 0.002, 45, 2.0 / 60},
      {"vsync 60 Hz, every other refresh", 30, 1.0 / 60, 0.002, 30, 2.0 / 60},
      {"vsync caps a target above the refresh rate", 144, 1.0 / 60, 0.002, 60, 1.0 / 60},
      {"frames slower than the target run as fast as they can", 45, 0, 0.050, 20, 0.050},
  };
  for (const Case& c : cases) {
    const Paced run = Simulate(c.target, c.refresh, c.work, 450);
    EXPECT_NEAR(run.rate, c.rate, 0.2) << c.name;
    EXPECT_LE(run.longest, c.longestGap + 1e-9) << c.name;
  }
}

TEST(FramePacer, NoTargetNoWaitAndALongStallIsNotMadeUp) {
  FramePacer pacer;
  EXPECT_EQ(pacer.Wait(1.0, 0, 0), 0);
  EXPECT_NEAR(pacer.Wait(1.0, 50, 0), 0.02, 1e-9);
  EXPECT_NEAR(pacer.Wait(1.021, 50, 0), 0.019, 1e-9);  // a frame of 1 ms: the rest of 20
  // A frame that ends more than a second late starts the deadlines afresh: it is not
  // followed by a burst of unpaced frames making up for the lost time.
  EXPECT_EQ(pacer.Wait(2.5, 50, 0), 0);
  EXPECT_NEAR(pacer.Wait(2.501, 50, 0), 0.019, 1e-9);
  EXPECT_NEAR(pacer.Wait(2.521, 50, 0), 0.019, 1e-9);
}

}  // namespace
}  // namespace vw
