// The user's preferences: plain data, one record per editor session (which keeps it across
// scene switches) and handed by the scenes to the components that read it; only the settings
// window writes it. Its file format is SettingsFile's.
//
// Each number has the range of its slider in the settings window (k...Range, which the window
// takes too). Whatever comes from outside (the file) goes through Clamp, so that a value out
// of range or not a number never reaches the window, the engine or the file again.
#pragma once

#include <string>
#include <vector>

#include "engine/Services.h"

namespace vw {

struct Settings {
  struct Range {
    float lo, hi;
  };
  static constexpr float kDefaultPan = 2.2f;
  static constexpr float kDefaultLook = 1.85f;
  // Edges of voxels stair-step without it; the engine starts with as many samples.
  static constexpr int kDefaultAntiAliasing = 2;
  static constexpr int kDefaultFps = 45;
  static constexpr int kDefaultVolume = 80;
  static constexpr int kDefaultAutosave = 30;
  static constexpr Range kPanRange{0.1f, 5};
  static constexpr Range kLookRange{0.1f, 5};
  static constexpr Range kAntiAliasingRange{0, 3};
  static constexpr Range kFpsRange{15, 120};
  static constexpr Range kVolumeRange{0, 100};
  static constexpr Range kAutosaveRange{0, 600};
  static constexpr float kDefaultGltfVoxelSize = 1;   // metres
  static constexpr float kDefaultPrintVoxelSize = 1;  // millimetres
  static constexpr Range kGltfVoxelSizeRange{0.01f, 1};
  static constexpr Range kPrintVoxelSizeRange{0.1f, 10};
  // Interface scale: 0 follows the display's density, 1 to 3 is the scale itself.
  static constexpr float kDefaultUiScale = 0;
  static constexpr Range kUiScaleRange{0, 3};
  static constexpr float kMinUiScale = 1;
  // Names the environment variable whose scale (1 to 3) outranks the setting and the
  // display, so that tests lay out a phone's screen on any machine.
  static constexpr const char* kUiScaleVariable = "VOXELWRIGHT_UI_SCALE";

  float pan = kDefaultPan;                  // joystick pan and double-tap vertical move factor
  float look = kDefaultLook;                // view-surface turn factor
  int antiAliasing = kDefaultAntiAliasing;  // 0 off, 1 -> 2 samples, 2 -> 4 samples, else 8
  int fps = kDefaultFps;
  int volume = kDefaultVolume;  // percent
  // Seconds between writes of unsaved work to the recovery file; 0 writes only when the app
  // goes to the background or the editing scene is left.
  int autosave = kDefaultAutosave;
  // The projects folder: where the file picker starts and the unit editor's files go; the
  // visible default one until changed.
  std::string filepath = Services::DefaultProjectsPath();
  // Size of one voxel in the glTF export (metres) and in the 3MF export and print check
  // (millimetres).
  float gltfVoxelSize = kDefaultGltfVoxelSize;
  float printVoxelSize = kDefaultPrintVoxelSize;
  float uiScale = kDefaultUiScale;

  // Anti-aliasing samples for a level: 0, 2, 4, or 8 for anything else.
  static int SamplesFor(int level) { return level == 0 ? 0 : level == 1 ? 2 : level == 2 ? 4 : 8; }
  // The engine's target frame rate and anti-aliasing as these settings ask.
  void ApplyTo(Services& services) const {
    services.targetFrameRate = fps;
    services.antiAliasing = SamplesFor(antiAliasing);
  }

  // Pixels per 96 dpi pixel for the scenes' interfaces: the environment's override, else
  // the setting, else the display's density; always within 1 to 3.
  float InterfaceScale(const Services& services) const;

  // Brings every number into its range: one outside it becomes the nearest end, one that is
  // not a finite number its default. Returns one line per value changed, saying what it was
  // and what it is now (empty when all were in range).
  std::vector<std::string> Clamp();
};

}  // namespace vw
