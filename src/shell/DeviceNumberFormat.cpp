#include "shell/DeviceNumberFormat.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace vw {

namespace {

char FromEnvironment() {
  try {
    return DeviceNumberFormat::SeparatorOf(std::locale(""));
  } catch (const std::runtime_error&) {
    return '.';  // the environment names a locale this system lacks
  }
}

}  // namespace

char DeviceNumberFormat::SeparatorOf(const std::locale& locale) {
  char c = std::use_facet<std::numpunct<char>>(locale).decimal_point();
  return c == '\0' ? '.' : c;
}

char DeviceNumberFormat::DecimalSeparator() {
  // The environment does not change while the editor runs.
  static const char environment = FromEnvironment();
  return environment;
}

std::string DeviceNumberFormat::General(float value) { return General(value, DecimalSeparator()); }

std::string DeviceNumberFormat::General(float value, char decimalSeparator) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0) return "0";
  char buf[32];
  // to_chars ignores the C locale, so the period it writes is always ours to replace.
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 7);
  std::string out(buf, res.ptr);
  for (char& c : out) {
    if (c == '.') c = decimalSeparator;
    if (c == 'e') c = 'E';
  }
  return out;
}

}  // namespace vw
