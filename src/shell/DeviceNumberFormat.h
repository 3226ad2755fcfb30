// Numbers as the device shows them to the user: general format with at most 7 significant
// digits and the device's decimal separator (2.2, 45, 1,85 under a decimal comma).
//
// General format: the value rounded to 7 significant digits, trailing zeros and a trailing
// separator dropped; scientific notation ("1E+07", "1,5E-05") when the decimal exponent is
// below -4 or at least 7. Zero, negative zero included, is "0"; NaN and the infinities are
// "NaN", "Infinity" and "-Infinity".
//
// The device's separator is that of the user's locale (LC_ALL, LC_NUMERIC or LANG), read
// once; a locale the system does not know gives a period. Digits are never grouped. A
// component that must show another separator (tests) takes it as an argument.
#pragma once

#include <locale>
#include <string>

namespace vw {

class DeviceNumberFormat {
 public:
  static std::string General(float value);
  static std::string General(float value, char decimalSeparator);

  static char DecimalSeparator();
  // The separator of a given locale; a period when it has none that fits in one byte.
  static char SeparatorOf(const std::locale& locale);
};

}  // namespace vw
