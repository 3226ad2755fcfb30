// The user's preferences, one record for the whole process. Other parts read these fields
// directly; only the settings window writes them.
#pragma once

#include <string>

namespace vw {

struct Settings {
  static inline float pan = 2.2f;      // joystick pan and double-tap vertical move factor
  static inline float look = 1.85f;    // view-surface turn factor
  static inline int antiAliasing = 0;  // 0 off, 1 -> 2 samples, 2 -> 4 samples, else 8
  static inline int fps = 45;
  static inline int volume = 80;  // percent
  // Default folder of the unit editor's files; the persistent data folder until changed.
  static std::string& filepath();
  // The library display name written into project and recents files; not kept in the
  // settings file. Readers ignore it.
  static std::string& libraryName();

  // Anti-aliasing samples for a level: 0, 2, 4, or 8 for anything else.
  static int SamplesFor(int level) { return level == 0 ? 0 : level == 1 ? 2 : level == 2 ? 4 : 8; }
  // Back to the defaults (tests; a fresh process starts with them).
  static void Reset();
};

}  // namespace vw
