/*
 * Keeps a map from finger id to number and searches upwards from 0 for a free one.
 */
#include "frontend/FingerNumbers.h"

#include <algorithm>

namespace vw {

int FingerNumbers::Number(int64_t finger) {
  auto it = numbers_.find(finger);
  if (it != numbers_.end()) return it->second;
  // With 0 and 2 held, a new finger gets 1.
  int number = 0;
  auto taken = [&](int n) {
    return std::any_of(numbers_.begin(), numbers_.end(),
                       [n](const auto& entry) { return entry.second == n; });
  };
  while (taken(number)) ++number;
  numbers_[finger] = number;
  return number;
}

}  // namespace vw
