// The user's preferences: plain data, one record per editor session (which keeps it across
// scene switches) and handed by the scenes to the components that read it; only the settings
// window writes it. Its file format is SettingsFile's.
#pragma once

#include <string>

#include "engine/Services.h"

namespace vw {

struct Settings {
  static constexpr float kDefaultPan = 2.2f;
  static constexpr float kDefaultLook = 1.85f;

  float pan = kDefaultPan;    // joystick pan and double-tap vertical move factor
  float look = kDefaultLook;  // view-surface turn factor
  int antiAliasing = 0;       // 0 off, 1 -> 2 samples, 2 -> 4 samples, else 8
  int fps = 45;
  int volume = 80;  // percent
  // The projects folder: where the file picker starts and the unit editor's files go; the
  // visible default one until changed.
  std::string filepath = Services::DefaultProjectsPath();
  // Size of one voxel in the glTF export (metres) and in the 3MF export and print check
  // (millimetres).
  float gltfVoxelSize = 1;
  float printVoxelSize = 1;

  // Anti-aliasing samples for a level: 0, 2, 4, or 8 for anything else.
  static int SamplesFor(int level) { return level == 0 ? 0 : level == 1 ? 2 : level == 2 ? 4 : 8; }
  // The engine's target frame rate and anti-aliasing as these settings ask.
  void ApplyTo(Services& services) const {
    services.targetFrameRate = fps;
    services.antiAliasing = SamplesFor(antiAliasing);
  }
};

}  // namespace vw
