#include "meshfiles/GeneralFormat.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace vw {

namespace {

size_t Copy(char* out, const char* text) {
  size_t n = std::strlen(text);
  std::memcpy(out, text, n);
  return n;
}

// Seven significant digits of `value` (> 0) and the decimal exponent of the first one.
struct Digits {
  char d[7];
  int count;  // without trailing zeros, at least 1
  int exponent;
};

// Reads "d.ddd...e±XX" as printed by to_chars in scientific form: the first `want` digits
// and the exponent.
void ReadScientific(const char* s, char* digits, int want, int& exponent) {
  digits[0] = s[0];
  for (int i = 1; i < want; ++i) digits[i] = s[i + 1];
  const char* e = std::strchr(s, 'e');
  std::from_chars(e + (e[1] == '+' ? 2 : 1), e + 8, exponent);
}

Digits RoundToSeven(float value) {
  // Eight correctly rounded digits decide the seventh unless the eighth came out as 5: then
  // the exact expansion tells a true half (rounded away from zero) from a value just below.
  char text[160];
  auto r = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::scientific, 7);
  *r.ptr = 0;
  char eight[8];
  int exponent = 0;
  ReadScientific(text, eight, 8, exponent);
  if (eight[7] == '5') {
    // 112 digits after the point hold every float exactly.
    r = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::scientific, 112);
    *r.ptr = 0;
    ReadScientific(text, eight, 8, exponent);
  }
  Digits out;
  std::memcpy(out.d, eight, 7);
  if (eight[7] >= '5') {
    int i = 6;
    while (i >= 0 && out.d[i] == '9') out.d[i--] = '0';
    if (i >= 0) {
      ++out.d[i];
    } else {
      out.d[0] = '1';
      ++exponent;
    }
  }
  out.count = 7;
  while (out.count > 1 && out.d[out.count - 1] == '0') --out.count;
  out.exponent = exponent;
  return out;
}

}  // namespace

size_t GeneralFormat::Write(float value, char* out) {
  if (std::isnan(value)) return Copy(out, "NaN");
  if (std::isinf(value)) return Copy(out, value > 0 ? "Infinity" : "-Infinity");
  if (value == 0) return Copy(out, "0");
  char* p = out;
  if (value < 0) {
    *p++ = '-';
    value = -value;
  }
  // Whole numbers below 10^7 and halves below 10^6 (where voxel faces lie) need no rounding.
  if (value < 1e7f && value == std::floor(value)) {
    p = std::to_chars(p, out + kMaxChars, static_cast<uint32_t>(value)).ptr;
    return static_cast<size_t>(p - out);
  }
  if (value < 1e6f && value * 2 == std::floor(value * 2)) {
    p = std::to_chars(p, out + kMaxChars, static_cast<uint32_t>(value)).ptr;
    *p++ = '.';
    *p++ = '5';
    return static_cast<size_t>(p - out);
  }

  Digits g = RoundToSeven(value);
  const int e = g.exponent;
  if (e < -4 || e >= 7) {
    *p++ = g.d[0];
    if (g.count > 1) {
      *p++ = '.';
      for (int i = 1; i < g.count; ++i) *p++ = g.d[i];
    }
    *p++ = 'E';
    *p++ = e < 0 ? '-' : '+';
    int a = e < 0 ? -e : e;
    if (a < 10) *p++ = '0';
    p = std::to_chars(p, out + kMaxChars, a).ptr;
  } else if (e >= 0) {
    for (int i = 0; i <= e; ++i) *p++ = i < g.count ? g.d[i] : '0';
    if (g.count > e + 1) {
      *p++ = '.';
      for (int i = e + 1; i < g.count; ++i) *p++ = g.d[i];
    }
  } else {
    *p++ = '0';
    *p++ = '.';
    for (int i = -1; i > e; --i) *p++ = '0';
    for (int i = 0; i < g.count; ++i) *p++ = g.d[i];
  }
  return static_cast<size_t>(p - out);
}

void GeneralFormat::Append(std::string& text, float value) {
  char buf[kMaxChars];
  text.append(buf, Write(value, buf));
}

std::string GeneralFormat::Format(float value) {
  char buf[kMaxChars];
  return std::string(buf, Write(value, buf));
}

}  // namespace vw
