/*
 * Runs coroutines and delayed calls from one list of entries. Starting a routine runs it to its
 * first wait; Tick then resumes each entry whose wait is over and arms its next wait. Stopping
 * only marks an entry, and the end of Tick destroys and removes the marked ones, so indices hold
 * while callbacks change the list.
 */
#include "engine/Routine.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Time.h"

namespace vw {

Scheduler::~Scheduler() {
  for (auto& e : entries_)
    if (e.handle) e.handle.destroy();
}

// Fixes the end of a wait once: while deadlineSet is true, further calls leave the deadline alone.
// A wait of 2 seconds armed at time 5 ends at 7.
void Scheduler::Arm(Entry& e, const Time& now) {
  auto& p = e.handle.promise();
  if (p.deadlineSet) return;
  p.deadlineSet = true;
  if (auto* w = std::get_if<WaitForSeconds>(&p.wait)) p.deadline = now.time + w->seconds;
  if (auto* w = std::get_if<WaitForSecondsRealtime>(&p.wait)) p.deadline = now.unscaledTime + w->seconds;
  p.frame = now.frameCount;
}

bool Scheduler::Ready(Entry& e, const Time& now) {
  // An entry without a coroutine handle is a timer from Invoke, due by scaled time.
  if (!e.handle) return now.time >= e.due;
  auto& p = e.handle.promise();
  if (std::holds_alternative<WaitForSeconds>(p.wait)) return now.time >= p.deadline;
  if (std::holds_alternative<WaitForSecondsRealtime>(p.wait)) return now.unscaledTime >= p.deadline;
  if (auto* w = std::get_if<WaitUntil>(&p.wait)) return w->condition();
  return now.frameCount > p.frame;  // NextFrame or nothing
}

RoutineId Scheduler::Start(Routine routine, const Component* owner, const Time& now) {
  Routine::Handle h = routine.Release();
  if (!h) return 0;
  h.resume();
  // A routine that finishes without waiting gets no entry, and 0 tells the caller so.
  if (h.done()) {
    h.destroy();
    return 0;
  }
  Entry e{nextId_++, owner, h, {}, 0, 0, false};
  Arm(e, now);
  entries_.push_back(std::move(e));
  return entries_.back().id;
}

RoutineId Scheduler::Invoke(std::function<void()> fn, float delay, float interval, const Component* owner,
                            const Time& now) {
  entries_.push_back(Entry{nextId_++, owner, {}, std::move(fn), now.time + delay, interval, false});
  return entries_.back().id;
}

// Marking rather than erasing also lets a routine stop itself, since its frame must not be
// destroyed while it runs.
void Scheduler::Stop(RoutineId id) {
  for (auto& e : entries_)
    if (e.id == id) e.stopped = true;
}

void Scheduler::StopAll(const Component* owner) {
  for (auto& e : entries_)
    if (e.owner == owner) e.stopped = true;
}

size_t Scheduler::Count() const {
  size_t n = 0;
  for (const auto& e : entries_) n += !e.stopped;
  return n;
}

bool Scheduler::IsRunning(RoutineId id) const {
  for (const auto& e : entries_)
    if (e.id == id) return !e.stopped;
  return false;
}

void Scheduler::Tick(const Time& now) {
  // Entries started during this tick wait for the next one.
  size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    // Routines of objects destroyed this frame do not run again.
    if (entries_[i].owner && entries_[i].owner->gameObject().IsDestroyed()) entries_[i].stopped = true;
    if (entries_[i].stopped || !Ready(entries_[i], now)) continue;
    if (entries_[i].handle) {
      Routine::Handle h = entries_[i].handle;
      h.resume();  // may start or stop entries; index i stays valid, references may not
      if (h.done())
        entries_[i].stopped = true;
      else
        Arm(entries_[i], now);
    } else {
      std::function<void()> fn = entries_[i].timer;  // the call may grow entries_
      // Counting from the due time, not from now, avoids drift: due at 1.0 with interval 0.5 and
      // run at 1.2, it is next due at 1.5. Updating the entry before the call lets the callback
      // stop its own timer.
      if (entries_[i].interval > 0)
        entries_[i].due += entries_[i].interval;
      else
        entries_[i].stopped = true;
      fn();
    }
  }
  // remove_if keeps the survivors in order, so entries go on running in the order they were added.
  auto dead = std::remove_if(entries_.begin(), entries_.end(), [](Entry& e) {
    if (!e.stopped) return false;
    if (e.handle) e.handle.destroy();
    e.handle = {};
    return true;
  });
  entries_.erase(dead, entries_.end());
}

}  // namespace vw
