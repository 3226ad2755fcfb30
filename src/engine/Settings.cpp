/*
 * Repairs numbers that came from outside and works out the interface scale. Clamp hands each field
 * by reference to Fit, which corrects it in place and adds a message only if it had to.
 */
#include "engine/Settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace vw {

namespace {

std::string Text(float value) {
  char text[32];
  // Gives the shortest text that reads back as the same float, whatever the locale: 2.2f becomes
  // 2.2.
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return ec == std::errc() ? std::string(text, end) : "?";
}
std::string Text(int value) { return std::to_string(value); }

template <class T>
void Fit(const char* name, T& value, Settings::Range range, T fallback, std::vector<std::string>& changes) {
  const T before = value;
  const float v = static_cast<float>(value);
  std::string why;
  // Must come before the range test, since NaN compares false with both ends and would pass as in
  // range. Infinities also take the default, not the nearest end.
  if (!std::isfinite(v)) {
    value = fallback;
    why = " is not a number";
  } else if (v < range.lo || v > range.hi) {
    // A frame rate of 200 becomes 120, reported as "frame rate 200 is outside 15 to 120, using
    // 120".
    value = static_cast<T>(v < range.lo ? range.lo : range.hi);
    why = " is outside " + Text(range.lo) + " to " + Text(range.hi);
  } else {
    return;
  }
  changes.push_back(std::string(name) + " " + Text(before) + why + ", using " + Text(value));
}

}  // namespace

std::vector<std::string> Settings::Clamp() {
  std::vector<std::string> changes;
  Fit("pan speed", pan, kPanRange, kDefaultPan, changes);
  Fit("look speed", look, kLookRange, kDefaultLook, changes);
  Fit("anti-aliasing", antiAliasing, kAntiAliasingRange, kDefaultAntiAliasing, changes);
  Fit("frame rate", fps, kFpsRange, kDefaultFps, changes);
  Fit("volume", volume, kVolumeRange, kDefaultVolume, changes);
  Fit("autosave interval", autosave, kAutosaveRange, kDefaultAutosave, changes);
  Fit("glTF voxel size", gltfVoxelSize, kGltfVoxelSizeRange, kDefaultGltfVoxelSize, changes);
  Fit("3MF voxel size", printVoxelSize, kPrintVoxelSizeRange, kDefaultPrintVoxelSize, changes);
  Fit("interface scale", uiScale, kUiScaleRange, kDefaultUiScale, changes);
  return changes;
}

float Settings::InterfaceScale(const Services& services) const {
  float scale = services.dpi / 96.0f;
  // A setting below 1, even 0.5, which Clamp accepts, leaves the display's density in charge: 144
  // dpi gives 1.5.
  if (uiScale >= kMinUiScale) scale = uiScale;
  if (const char* v = std::getenv(kUiScaleVariable); v && *v) {
    char* end = nullptr;
    const float forced = std::strtof(v, &end);
    // The whole text must be a number, so "2x" is ignored, while "5" is taken and then limited to
    // 3.
    if (end && *end == 0 && std::isfinite(forced) && forced > 0) scale = forced;
  }
  if (!std::isfinite(scale)) scale = kMinUiScale;
  return std::clamp(scale, kMinUiScale, kUiScaleRange.hi);
}

}  // namespace vw
