// The number format of the text exports (STL and OBJ): a single-precision value rounded to
// at most 7 significant digits, as .NET's general format prints a float.
//
//   0.5 -> "0.5"   2 -> "2"   -0.25 -> "-0.25"   0.00001 -> "1E-05"   12345678 -> "1.234568E+07"
//
// Rounding is to nearest on the exact binary value, halves away from zero (1234566.5 ->
// "1234567"). Trailing zeros and a trailing point are dropped; zero, negative zero included,
// is "0". Scientific notation is used when the decimal exponent of the rounded value is below
// -4 or at least 7, with an upper-case E, a sign and at least two exponent digits. NaN and the
// infinities print as "NaN", "Infinity" and "-Infinity". The separator is always a period:
// nothing here reads the C or C++ locale.
#pragma once

#include <cstddef>
#include <string>

namespace vw {

class GeneralFormat {
 public:
  // Longest output: "-1.234568E-45".
  static constexpr size_t kMaxChars = 16;

  // Writes the characters to `out` (at least kMaxChars long, not terminated); returns their count.
  static size_t Write(float value, char* out);
  static void Append(std::string& text, float value);
  static std::string Format(float value);
};

}  // namespace vw
