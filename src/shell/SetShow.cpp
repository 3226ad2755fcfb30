/*
 * Turns the value of a slider into the text shown beside it. Set reads the Slider on its own
 * element and Label builds the string; Show changes only when Label succeeds, so a value without a
 * level name leaves the old text standing.
 */
#include "shell/SetShow.h"

#include "engine/GameObject.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "shell/DeviceNumberFormat.h"

namespace vw {

bool SetShow::Label(float value, bool special, bool roundToThree, const std::string& add,
                    char decimalSeparator, std::string& out) {
  if (special) {
    static const char* const kLevels[] = {"x0", "x2", "x4", "x8"};
    // Truncation toward zero: anything in (-1, 4) names a level; NaN fails both tests.
    if (!(value > -1 && value < 4)) return false;
    out = kLevels[static_cast<int>(value)];
    return true;
  }
  // Two decimals survive: 1.236 becomes 123.6, then 124, then 1.24.
  if (roundToThree) value = RoundHalfEven(value * 100) / 100;
  out = add + DeviceNumberFormat::General(
                  value, decimalSeparator ? decimalSeparator : DeviceNumberFormat::DecimalSeparator());
  return true;
}

void SetShow::Set() {
  Slider* slider = gameObject().GetComponent<Slider>();
  if (!slider || !Show) return;
  std::string label;
  if (Label(slider->value(), special, RoundToThree, add, decimalSeparator, label)) Show->text = label;
}

}  // namespace vw
