/*
 * Keeps two stacks of copied unit lists: an undo pushes the current list onto one and loads the
 * top of the other, and a redo does the reverse. Mesh and materials are not rebuilt here, so the
 * caller has to do that.
 */
#include "uniteditor/UnitHistory.h"

#include <memory>
#include <utility>

namespace vw {

UnitHistory::State UnitHistory::Capture(const UnitList& units) {
  State state;
  state.reserve(units.size());
  for (const auto& u : units) state.push_back(*u);
  return state;
}

bool UnitHistory::Same(const State& state, const UnitList& units) {
  if (state.size() != units.size()) return false;
  for (size_t i = 0; i < state.size(); ++i)
    if (!(state[i] == *units[i])) return false;
  return true;
}

void UnitHistory::Restore(const State& state, UnitList& units) {
  units.clear();
  units.reserve(state.size());
  // These are new objects, so unit pointers taken earlier no longer match by identity.
  for (const Unit& u : state) units.push_back(std::make_shared<Unit>(u));
}

void UnitHistory::Record(State before, const UnitList& now) {
  if (Same(before, now)) return;
  undo_.push_back(std::move(before));
  if (undo_.size() > kMaxSteps) undo_.pop_front();
  redo_.clear();
}

bool UnitHistory::Step(std::deque<State>& from, std::deque<State>& to, UnitList& units) {
  if (from.empty()) return false;
  // Must come before Restore overwrites the list: undo A, B with model C becomes undo A, model B,
  // redo C.
  to.push_back(Capture(units));
  Restore(from.back(), units);
  from.pop_back();
  return true;
}

bool UnitHistory::Undo(UnitList& units) { return Step(undo_, redo_, units); }

bool UnitHistory::Redo(UnitList& units) { return Step(redo_, undo_, units); }

void UnitHistory::Clear() {
  undo_.clear();
  redo_.clear();
}

}  // namespace vw
