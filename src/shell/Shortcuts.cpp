/*
 * Matches key presses against the rows in order, once per frame, and writes a row's keys as text
 * for tooltips. Update runs the first row that fits, unless `blocked` holds now or held when
 * LateUpdate last recorded it.
 */
#include "shell/Shortcuts.h"

#include <cstdio>

#include "engine/Engine.h"

namespace vw {

std::string Shortcuts::KeyName(KeyCode key) {
  const int k = static_cast<int>(key);
  // Four characters are just enough for the longest name built here, "F12" and its terminator.
  char name[4] = {};
  if (key >= KeyCode::A && key <= KeyCode::Z)
    name[0] = static_cast<char>('A' + k - static_cast<int>(KeyCode::A));
  else if (key >= KeyCode::Alpha0 && key <= KeyCode::Alpha9)
    name[0] = static_cast<char>('0' + k - static_cast<int>(KeyCode::Alpha0));
  else if (key >= KeyCode::F1 && key <= KeyCode::F12)
    std::snprintf(name, sizeof name, "F%d", 1 + k - static_cast<int>(KeyCode::F1));
  else if (key == KeyCode::Escape)
    return "Esc";
  else if (key == KeyCode::Home)
    return "Home";
  else if (key == KeyCode::Delete)
    return "Del";
  // A key outside the cases above leaves the buffer zeroed and gives an empty name.
  return name;
}

std::string Shortcuts::Describe(const Row& row) {
  std::string out;
  if (row.control) out += "Ctrl+";
  if (row.shift) out += "Shift+";
  out += KeyName(row.key);
  return out;
}

void Shortcuts::Update() {
  if ((blocked && blocked()) || wasBlocked_) return;
  const Input& in = engine().input();
  for (const Row& row : rows)
    if (in.ShortcutDown(row.key) && in.Control() == row.control && in.Shift() == row.shift && row.action) {
      row.action();
      return;  // one per frame: what the first did may have changed what the rest mean
    }
}

void Shortcuts::LateUpdate() { wasBlocked_ = blocked && blocked(); }

}  // namespace vw
