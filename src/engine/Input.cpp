/*
 * Turns key reports into per-frame presses and releases; held keys outlast EndFrame.
 */
#include "engine/Input.h"

namespace vw {

void Input::SetKey(KeyCode key, bool down) {
  if (down) {
    // A repeated down report for a held key is no new press.
    if (held_.insert(key).second) pressed_.insert(key);
  } else if (held_.erase(key)) {
    released_.insert(key);
  }
}

void Input::EndFrame() {
  pressed_.clear();
  released_.clear();
  inputString_.clear();
}

HistoryKey Input::History() const {
  if (!Control()) return HistoryKey::None;
  // Redo goes first, as Ctrl+Shift+Z passes the plain Z test too.
  if (ShortcutDown(KeyCode::Y) || (ShortcutDown(KeyCode::Z) && Shift())) return HistoryKey::Redo;
  return ShortcutDown(KeyCode::Z) ? HistoryKey::Undo : HistoryKey::None;
}

}  // namespace vw
