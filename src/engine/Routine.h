// Cooperative routines and timers, resumed by the scene on the main thread.
//
//   Routine Blink() {
//     co_await WaitForSeconds{0.5f};   // scaled time
//     co_await NextFrame{};
//     co_await WaitUntil{[&] { return done; }};
//   }
//
// A routine runs up to its first wait inside StartRoutine; afterwards the scheduler resumes
// it once per frame after Update when its wait is over.
//
// A routine may be destroyed while it waits (its object or scene goes away). GCC 12 then
// destroys a temporary WaitUntil's condition twice when the condition captures something by
// value, so name such a wait before awaiting it:
//   WaitUntil loaded{[op] { return op->isDone; }};
//   co_await std::move(loaded);
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <variant>
#include <vector>

namespace vw {

struct WaitForSeconds {
  float seconds;
};
struct WaitForSecondsRealtime {
  float seconds;
};
struct NextFrame {};
struct WaitUntil {
  std::function<bool()> condition;
};

class Routine {
 public:
  struct promise_type {
    // What the routine waits for; deadlines are absolute times filled in by the scheduler.
    std::variant<std::monostate, WaitForSeconds, WaitForSecondsRealtime, NextFrame, WaitUntil> wait;
    bool deadlineSet = false;
    double deadline = 0;
    int64_t frame = -1;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }

    template <class W>
    std::suspend_always await_transform(W w) {
      wait = std::move(w);
      deadlineSet = false;
      return {};
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  Handle Release() { return std::exchange(h_, {}); }

 private:
  Handle h_;
};

using RoutineId = uint64_t;

class Component;
struct Time;

class Scheduler {
 public:
  Scheduler() = default;
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Runs the routine up to its first wait; returns 0 when it finished at once.
  RoutineId Start(Routine routine, const Component* owner, const Time& now);
  RoutineId Invoke(std::function<void()> fn, float delay, float interval, const Component* owner,
                   const Time& now);
  void Stop(RoutineId id);
  void StopAll(const Component* owner);
  bool IsRunning(RoutineId id) const;
  // Routines and timers still running.
  size_t Count() const;

  // Resumes every routine whose wait is over and fires due timers.
  void Tick(const Time& now);

 private:
  struct Entry {
    RoutineId id;
    const Component* owner;
    Routine::Handle handle;       // a routine, or
    std::function<void()> timer;  // a timer
    double due = 0;
    float interval = 0;
    bool stopped = false;
  };
  bool Ready(Entry& e, const Time& now);
  void Arm(Entry& e, const Time& now);

  std::vector<Entry> entries_;
  RoutineId nextId_ = 1;
};

}  // namespace vw
