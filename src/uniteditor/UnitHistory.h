// The unit editor's undo history: the model as it stood before each step, and after each
// step undone. A step is one user action on the model: a unit built, removed or painted
// (with its mirrored repeat), a modifier run, a new or opened model. Holder records them
// through its Edit scope; an action that leaves the model as it was records nothing.
//
// Steps hold copies of the units, never the units themselves, which the model recolours in
// place. At most kMaxSteps are kept; the oldest goes first. A new step clears the redo
// steps. Plain data, kept by the editor session so that it survives scene switches; main
// thread only.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "uniteditor/Unit.h"
#include "uniteditor/UnitGeometry.h"

namespace vw {

class UnitHistory {
 public:
  using State = std::vector<Unit>;
  static constexpr size_t kMaxSteps = 200;

  static State Capture(const UnitList& units);

  // The model went from `before` to `now` in one step; nothing happens when they are equal.
  void Record(State before, const UnitList& now);
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  size_t UndoCount() const { return undo_.size(); }
  size_t RedoCount() const { return redo_.size(); }
  // Puts `units` back to the state before the last step (or after the last undone one);
  // false, with `units` untouched, when there is none.
  bool Undo(UnitList& units);
  bool Redo(UnitList& units);
  void Clear();

 private:
  static bool Same(const State& state, const UnitList& units);
  static void Restore(const State& state, UnitList& units);
  // `units` takes the last state of `from`, and `to` takes what `units` held.
  static bool Step(std::deque<State>& from, std::deque<State>& to, UnitList& units);
  std::deque<State> undo_, redo_;
};

}  // namespace vw
