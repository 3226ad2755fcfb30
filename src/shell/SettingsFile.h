// The ".settings" file: six lines, each ended by a line feed, whose meaning is their
// position: pan, look (floats, general format, up to 7 significant digits), antiAliasing,
// fps, volume (decimal integers) and filepath (as it stands). Numbers use the decimal
// separator of the given locale, so a file reads back on the device and locale that wrote
// it; digits are never grouped.
#pragma once

#include <locale>
#include <string>
#include <string_view>

namespace vw {

class SettingsFile {
 public:
  static constexpr std::string_view kFileName = ".settings";

  // The current Settings as the file's text.
  static std::string Format(const std::locale& locale = std::locale());
  // Sets Settings from the lines of `text` (line feeds, with or without carriage returns).
  // A missing line, or a number line that does not parse, leaves its field as it was.
  static void Parse(std::string_view text, const std::locale& locale = std::locale());

  // A float in general format with up to 7 significant digits, and its inverse; Parse...
  // fails on anything but a whole number in that locale's form.
  static std::string FormatFloat(float value, const std::locale& locale);
  static bool ParseFloat(std::string_view text, const std::locale& locale, float& out);
  static bool ParseInt(std::string_view text, int& out);
};

}  // namespace vw
