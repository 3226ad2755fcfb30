// Key state as the front-end reports it. "Down" and "up" hold for the frame in which the
// change happened.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace vw {

enum class KeyCode {
  None,
  Escape,  // the back key on phones
  Return,
  Space,
  Backspace,
  Delete,
  Tab,
  Home,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  PageUp,
  PageDown,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
};

// Undo and redo as the keyboard asks for them.
enum class HistoryKey { None, Undo, Redo };

class Input {
 public:
  void SetKey(KeyCode key, bool down);
  bool GetKey(KeyCode key) const { return held_.count(key) != 0; }
  bool GetKeyDown(KeyCode key) const { return pressed_.count(key) != 0; }
  bool GetKeyUp(KeyCode key) const { return released_.count(key) != 0; }
  bool Control() const { return GetKey(KeyCode::LeftControl) || GetKey(KeyCode::RightControl); }
  bool Shift() const { return GetKey(KeyCode::LeftShift) || GetKey(KeyCode::RightShift); }
  // Text typed this frame, UTF-8, in typing order; a backspace is '\b' and return '\n', once
  // per press and per key repeat.
  void AddInputString(std::string_view text) { inputString_ += text; }
  const std::string& inputString() const { return inputString_; }
  // Called by the engine after each frame.
  void EndFrame();

  // The text field that has the keyboard: while one has it, keys are typing and no shortcut
  // fires. `owner` identifies the field; only the owner can release it.
  void TakeKeyboard(const void* owner) { keyboardOwner_ = owner; }
  void ReleaseKeyboard(const void* owner) {
    if (keyboardOwner_ == owner) keyboardOwner_ = nullptr;
  }
  bool typing() const { return keyboardOwner_ != nullptr; }
  // `key` went down this frame as a shortcut: never while a text field has the keyboard.
  // (Return and the back key stay with the dialogs, which read them directly.)
  bool ShortcutDown(KeyCode key) const { return !typing() && GetKeyDown(key); }
  // Ctrl+Z undoes; Ctrl+Shift+Z and Ctrl+Y redo; as shortcuts.
  HistoryKey History() const;

 private:
  std::set<KeyCode> held_, pressed_, released_;
  std::string inputString_;
  const void* keyboardOwner_ = nullptr;
};

}  // namespace vw
