// The ".settings" file: six or nine lines, each ended by a line feed, whose meaning is their
// position: pan, look (floats, general format, up to 7 significant digits), antiAliasing,
// fps, volume (decimal integers) and filepath (as it stands); then, only when one of them is
// not its default, three more: the autosave interval in seconds (integer) and the glTF and
// print voxel sizes (floats). A file of six lines, as the defaults and earlier versions give,
// keeps the defaults of the rest. Numbers use the device's decimal separator
// (DeviceNumberFormat) unless one is given, so a file reads back on the device and locale
// that wrote it; digits are never grouped.
#pragma once

#include <string>
#include <string_view>

namespace vw {

struct Settings;

class SettingsFile {
 public:
  static constexpr std::string_view kFileName = ".settings";

  // `settings` as the file's text.
  static std::string Format(const Settings& settings, char decimalSeparator = DeviceSeparator());
  // Sets `settings` from the lines of `text` (line feeds, with or without carriage returns).
  // A missing line, or a number line that does not parse, leaves its field as it was.
  static void Parse(std::string_view text, Settings& settings, char decimalSeparator = DeviceSeparator());

  // A float in general format with up to 7 significant digits, and its inverse; Parse...
  // fails on anything but a whole number written with that separator.
  static std::string FormatFloat(float value, char decimalSeparator);
  static bool ParseFloat(std::string_view text, char decimalSeparator, float& out);
  static char DeviceSeparator();
  static bool ParseInt(std::string_view text, int& out);
};

}  // namespace vw
