/*
 * Adds a grid of units in one go and logs the start, the end and the difference in seconds. Start
 * launches Run as a routine, which waits once and then does not yield again until the last unit is
 * in.
 */
#include "uniteditor/Spam.h"

#include <chrono>
#include <string>

#include "engine/Log.h"
#include "uniteditor/Holder.h"

namespace vw {

namespace {

double Seconds() {
  using namespace std::chrono;
  // A steady clock does not jump when the system time is changed, so the difference is a real
  // duration.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void Spam::Start() { StartRoutine(Run()); }

Routine Spam::Run() {
  co_await WaitForSeconds{kDelay};
  double start = Seconds();
  Log::Info(std::to_string(start));
  for (int i = 0; i < xLength; ++i)
    for (int j = 0; j < yLength; ++j)
      for (int k = 0; k < zLength; ++k)
        Holder::Add(Vector3(2.0f * static_cast<float>(i), 2.0f * static_cast<float>(j),
                            2.0f * static_cast<float>(k)));
  double end = Seconds();
  Log::Info(std::to_string(end));
  Log::Info(std::to_string(end - start));
}

}  // namespace vw
