// The value label of a slider on the same element; Set is bound to the slider's value-changed
// event.
//
// With `special` the label names an anti-aliasing level: the value truncated to a whole
// number, 0 -> "x0", 1 -> "x2", 2 -> "x4", 3 -> "x8"; other values leave the label as it is.
// Otherwise the label is `add` followed by the value in the device's number format (with
// `decimalSeparator` when set), first rounded to hundredths (halves to even) when
// `RoundToThree` is set.
#pragma once

#include <string>

#include "engine/Component.h"

namespace vw {

class Text;

class SetShow : public Component {
 public:
  Text* Show = nullptr;
  std::string add;
  bool RoundToThree = false;
  bool special = false;
  char decimalSeparator = 0;  // 0: the device's

  void Set();

  // The label for a slider value, or nothing for a special value without a name.
  static bool Label(float value, bool special, bool roundToThree, const std::string& add,
                    char decimalSeparator, std::string& out);
};

}  // namespace vw
