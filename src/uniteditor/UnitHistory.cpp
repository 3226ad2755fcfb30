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
  for (const Unit& u : state) units.push_back(std::make_shared<Unit>(u));
}

void UnitHistory::Record(State before, const UnitList& now) {
  if (Same(before, now)) return;
  undo_.push_back(std::move(before));
  if (undo_.size() > kMaxSteps) undo_.pop_front();
  redo_.clear();
}

bool UnitHistory::Undo(UnitList& units) {
  if (undo_.empty()) return false;
  redo_.push_back(Capture(units));
  Restore(undo_.back(), units);
  undo_.pop_back();
  return true;
}

bool UnitHistory::Redo(UnitList& units) {
  if (redo_.empty()) return false;
  undo_.push_back(Capture(units));
  Restore(redo_.back(), units);
  redo_.pop_back();
  return true;
}

void UnitHistory::Clear() {
  undo_.clear();
  redo_.clear();
}

}  // namespace vw
