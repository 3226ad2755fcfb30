/*
 * Workers claim piece numbers in rising order and leave the results in a ring of slots, which the
 * calling thread empties in the same order. One mutex guards the ring, the counters `next` and
 * `taken`, the stop flag and the first exception. Workers sleep on `freed` until the ring has
 * room, the caller on `made` until its next piece is there.
 */
#include "meshfiles/PartPipeline.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vw {

namespace {

// Beyond this the writing thread, not the making, sets the pace.
constexpr size_t kMaxWorkers = 8;
constexpr size_t kWaitingPerWorker = 2;

}  // namespace

bool PartPipeline::Run(size_t count, const Make& make, const Take& take) {
  // hardware_concurrency may return 0, hence the floor of 1. A count of 0 or 1 also ends up on the
  // calling thread alone.
  const size_t workers =
      std::min({count, kMaxWorkers, static_cast<size_t>(std::max(1u, std::thread::hardware_concurrency()))});
  if (workers <= 1) {
    for (size_t k = 0; k < count; ++k) {
      std::string result = make(k);
      if (!take(k, result)) return false;
    }
    return true;
  }

  // With 8 workers the ring has 16 slots: once 5 pieces are taken, piece 20 may start, in slot 4,
  // which piece 4 has left.
  const size_t window = kWaitingPerWorker * workers;
  std::mutex mutex;
  std::condition_variable made, freed;
  std::vector<std::optional<std::string>> slots(window);
  size_t next = 0, taken = 0;
  bool stop = false;
  std::exception_ptr error;

  auto work = [&] {
    for (;;) {
      size_t k = 0;
      {
        std::unique_lock lock(mutex);
        // Piece k goes to slot k % window, which piece k - window has left once taken.
        freed.wait(lock, [&] { return stop || next >= count || next < taken + window; });
        if (stop || next >= count) return;
        k = next++;
      }
      std::optional<std::string> result;
      try {
        result = make(k);
      } catch (...) {
        std::lock_guard lock(mutex);
        if (!error) error = std::current_exception();
        stop = true;
      }
      {
        std::lock_guard lock(mutex);
        if (result) slots[k % window] = std::move(result);
      }
      made.notify_all();
      if (!result) freed.notify_all();
    }
  };

  // Stops and joins the workers however the loop below ends.
  struct Crew {
    std::vector<std::thread> threads;
    std::function<void()> halt;
    ~Crew() {
      halt();
      for (std::thread& t : threads) t.join();
    }
  } crew;
  crew.halt = [&] {
    {
      std::lock_guard lock(mutex);
      stop = true;
    }
    freed.notify_all();
  };
  for (size_t i = 0; i < workers; ++i) crew.threads.emplace_back(work);

  bool ok = true;
  for (size_t k = 0; k < count && ok; ++k) {
    std::string result;
    {
      std::unique_lock lock(mutex);
      std::optional<std::string>& slot = slots[k % window];
      made.wait(lock, [&] { return stop || slot.has_value(); });
      // Still empty after the wait means that `make` threw; a result already in its slot is taken
      // even then.
      if (!slot) break;
      result = std::move(*slot);
      slot.reset();
      ++taken;
    }
    freed.notify_all();
    ok = take(k, result);
  }
  crew.halt();
  for (std::thread& t : crew.threads) t.join();
  // Otherwise ~Crew would join the same threads a second time, which throws.
  crew.threads.clear();
  if (error) std::rethrow_exception(error);
  return ok;
}

}  // namespace vw
