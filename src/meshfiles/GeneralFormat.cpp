#include "meshfiles/GeneralFormat.h"

#include <array>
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

// The texts of 0, 0.5, 1, ... 1023.5.
struct SmallHalf {
  char text[7];
  uint8_t length;
};

constexpr std::array<SmallHalf, 2048> MakeSmallHalves() {
  std::array<SmallHalf, 2048> table{};
  for (size_t h = 0; h < table.size(); ++h) {
    SmallHalf& e = table[h];
    char digits[4];
    size_t n = 0;
    for (size_t whole = h / 2; n == 0 || whole > 0; whole /= 10)
      digits[n++] = static_cast<char>('0' + whole % 10);
    while (n > 0) e.text[e.length++] = digits[--n];
    if (h & 1) {
      e.text[e.length++] = '.';
      e.text[e.length++] = '5';
    }
  }
  return table;
}

constexpr std::array<SmallHalf, 2048> kSmallHalves = MakeSmallHalves();

// The values that are not whole numbers or halves below 10^6.
[[gnu::noinline]] size_t WriteRounded(float value, char* out) {
  constexpr size_t kMaxChars = GeneralFormat::kMaxChars;
  if (std::isnan(value)) return Copy(out, "NaN");
  if (std::isinf(value)) return Copy(out, value > 0 ? "Infinity" : "-Infinity");
  if (value == 0) return Copy(out, "0");
  char* p = out;
  if (value < 0) {
    *p++ = '-';
    value = -value;
  }
  // Whole numbers below 10^7 need no rounding (the smaller ones and halves took the table's way).
  if (value < 1e7f && value == std::floor(value)) {
    p = std::to_chars(p, out + kMaxChars, static_cast<uint32_t>(value)).ptr;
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

}  // namespace

size_t GeneralFormat::Write(float value, char* out) {
  // Whole numbers and halves below 10^6 (every corner of a voxel on the grid) before anything
  // else, the small ones from a table; negative zero is "0" as below.
  const float twice = value * 2;
  if (std::fabs(twice) < 2e6f) {
    auto halves = static_cast<int32_t>(twice);
    if (static_cast<float>(halves) == twice) {
      char* p = out;
      if (halves < 0) {
        *p++ = '-';
        halves = -halves;
      }
      if (static_cast<size_t>(halves) < kSmallHalves.size()) {
        const SmallHalf& h = kSmallHalves[static_cast<size_t>(halves)];
        std::memcpy(p, h.text, sizeof h.text);
        return static_cast<size_t>(p - out) + h.length;
      }
      p = std::to_chars(p, out + kMaxChars, static_cast<uint32_t>(halves) >> 1).ptr;
      if (halves & 1) {
        *p++ = '.';
        *p++ = '5';
      }
      return static_cast<size_t>(p - out);
    }
  }
  return WriteRounded(value, out);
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
