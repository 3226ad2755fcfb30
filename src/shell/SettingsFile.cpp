#include "shell/SettingsFile.h"

#include <charconv>
#include <vector>

#include "engine/Settings.h"
#include "shell/DeviceNumberFormat.h"

namespace vw {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

char SettingsFile::DeviceSeparator() { return DeviceNumberFormat::DecimalSeparator(); }

std::string SettingsFile::FormatFloat(float value, char decimalSeparator) {
  return DeviceNumberFormat::General(value, decimalSeparator);
}

bool SettingsFile::ParseFloat(std::string_view text, char point, float& out) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::string plain(text);
  for (char& c : plain) {
    if (c == point) {
      c = '.';
    } else if (c == '.' || c == ',') {
      return false;  // not the separator in use
    }
  }
  float value = 0;
  auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (ec != std::errc() || end != plain.data() + plain.size() || plain.empty()) return false;
  out = value;
  return true;
}

bool SettingsFile::ParseInt(std::string_view text, int& out) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return false;
  out = value;
  return true;
}

std::string SettingsFile::Format(const Settings& settings, char decimalSeparator) {
  std::string text;
  text += FormatFloat(settings.pan, decimalSeparator) + "\n";
  text += FormatFloat(settings.look, decimalSeparator) + "\n";
  text += std::to_string(settings.antiAliasing) + "\n";
  text += std::to_string(settings.fps) + "\n";
  text += std::to_string(settings.volume) + "\n";
  text += settings.filepath + "\n";
  // The lines after the sixth are written only when one of them is not its default, so that a
  // file of default settings keeps the six-line layout.
  if (settings.autosave != Settings::kDefaultAutosave ||
      settings.gltfVoxelSize != Settings::kDefaultGltfVoxelSize ||
      settings.printVoxelSize != Settings::kDefaultPrintVoxelSize ||
      settings.uiScale != Settings::kDefaultUiScale) {
    text += std::to_string(settings.autosave) + "\n";
    text += FormatFloat(settings.gltfVoxelSize, decimalSeparator) + "\n";
    text += FormatFloat(settings.printVoxelSize, decimalSeparator) + "\n";
  }
  // The tenth only when the scale is not its default, so that nine-line files stay as they were.
  if (settings.uiScale != Settings::kDefaultUiScale)
    text += FormatFloat(settings.uiScale, decimalSeparator) + "\n";
  return text;
}

void SettingsFile::Parse(std::string_view text, Settings& settings, char decimalSeparator) {
  std::vector<std::string_view> lines;
  while (!text.empty() && lines.size() < 10) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  lines.resize(10, std::string_view());
  ParseFloat(lines[0], decimalSeparator, settings.pan);
  ParseFloat(lines[1], decimalSeparator, settings.look);
  ParseInt(lines[2], settings.antiAliasing);
  ParseInt(lines[3], settings.fps);
  ParseInt(lines[4], settings.volume);
  // An empty or missing path line would point the unit editor's files nowhere.
  if (!lines[5].empty()) settings.filepath = std::string(lines[5]);
  // Files of six lines (the defaults, or earlier versions) keep the defaults of the rest.
  ParseInt(lines[6], settings.autosave);
  for (auto [line, field] :
       {std::pair{lines[7], &settings.gltfVoxelSize}, std::pair{lines[8], &settings.printVoxelSize}}) {
    float size = 0;
    if (ParseFloat(line, decimalSeparator, size) && size > 0) *field = size;
  }
  ParseFloat(lines[9], decimalSeparator, settings.uiScale);
}

}  // namespace vw
