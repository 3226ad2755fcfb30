/*
 * Checks the text that GeneralFormat::Format gives for a float against what .NET prints. A table
 * of named edge cases is run twice, once as the process starts and once under a locale with a
 * decimal comma, where the text must not change. A fixture file adds many more values, stored as
 * bit patterns beside their expected text.
 */
#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

#include "LocaleGuard.h"
#include "meshfiles/GeneralFormat.h"

namespace vw {
namespace {

struct NumberCase {
  const char* name;
  float value;
  const char* text;
};

// At most seven significant digits are kept, and the form turns scientific below 0.0001 and from
// 1E+07 up. Halves are judged on the float's exact value: 123456.25 is exact and rounds up to
// 123456.3, while 0.12345675f is stored slightly below the half and gives 0.1234567.
const NumberCase kCases[] = {
    {"half", 0.5f, "0.5"},
    {"whole", 2.0f, "2"},
    {"negative", -0.25f, "-0.25"},
    {"below 0.0001 goes scientific", 0.00001f, "1E-05"},
    {"0.0001 stays fixed", 0.0001f, "0.0001"},
    {"eight digits round to seven", 12345678.0f, "1.234568E+07"},
    {"zero", 0.0f, "0"},
    {"negative zero", -0.0f, "0"},
    {"third", 1.0f / 3.0f, "0.3333333"},
    {"negative third", -1.0f / 3.0f, "-0.3333333"},
    {"largest fixed", 9999999.0f, "9999999"},
    {"ten million", 1e7f, "1E+07"},
    {"rounding carries into the exponent", 9.9999997e-23f, "1E-22"},
    {"exact half rounds away from zero", 1234566.5f, "1234567"},
    {"exact half at the 7th digit", 123456.25f, "123456.3"},
    {"negative exact half", -12345.125f, "-12345.13"},
    {"not quite a half", 0.12345675f, "0.1234567"},
    {"smallest subnormal", std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
    {"largest", std::numeric_limits<float>::max(), "3.402823E+38"},
    {"face position", -12.5f, "-12.5"},
    {"negative half", -0.5f, "-0.5"},
    {"largest tabled half", 1023.5f, "1023.5"},
    {"half past the table", 1024.5f, "1024.5"},
    {"negative half past the table", -1023.5f, "-1023.5"},
    {"largest half kept", 999999.5f, "999999.5"},
    {"a million", 1e6f, "1000000"},
    {"half past a million rounds", 1000000.5f, "1000001"},
    {"tenth", 0.1f, "0.1"},
    {"small fixed", 0.000123456775f, "0.0001234568"},
    {"not a number", std::numeric_limits<float>::quiet_NaN(), "NaN"},
    {"infinity", std::numeric_limits<float>::infinity(), "Infinity"},
    {"negative infinity", -std::numeric_limits<float>::infinity(), "-Infinity"},
};

TEST(GeneralFormat, Table) {
  for (const auto& c : kCases) EXPECT_EQ(GeneralFormat::Format(c.value), c.text) << c.name;
}

// The table was printed by mono's float formatting (see GeneralFormatTable.cs beside it).
TEST(GeneralFormat, AgreesWithDotNet) {
  std::ifstream in(VW_FIXTURES_DIR "/export/general-format.txt");
  ASSERT_TRUE(in) << "missing fixture";
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) {
    ++lines;
    std::istringstream fields(line);
    std::string hex, expected;
    fields >> hex >> expected;
    // The bits are read as hex, so 3f000000 is exactly 0.5 and no decimal parsing comes between.
    auto bits = static_cast<uint32_t>(std::stoul(hex, nullptr, 16));
    float value = std::bit_cast<float>(bits);
    EXPECT_EQ(GeneralFormat::Format(value), expected) << "bits " << hex;
  }
  // An empty or cut-off fixture would otherwise pass without comparing much.
  EXPECT_GT(lines, 1000);
}

TEST(GeneralFormat, PeriodUnderADecimalCommaLocale) {
  LocaleGuard locale;
  ASSERT_TRUE(locale.UseDecimalComma());
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 0.5);
  // The C locale may not be available, so the printf probe is checked only if it was set.
  if (locale.cLocaleChanged()) {
    EXPECT_STREQ(probe, "0,5");  // the locale really is in force
  }
  // A stream takes the global locale when it is constructed, so it must be made after the switch.
  std::ostringstream stream;
  stream << 0.5;
  EXPECT_EQ(stream.str(), "0,5");
  for (const auto& c : kCases) EXPECT_EQ(GeneralFormat::Format(c.value), c.text) << c.name;
}

}  // namespace
}  // namespace vw
