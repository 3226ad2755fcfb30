// Numbers the fingers on a touch screen as pointers 0 and up, the way touch screens number
// their touches: a finger landing takes the lowest number no finger on the glass holds, and
// a lifted finger's number is free again. The platform's finger ids are opaque keys.
#pragma once

#include <cstdint>
#include <map>

namespace vw {

class FingerNumbers {
 public:
  // The number of `finger`, given the lowest free one if it has none yet.
  int Number(int64_t finger);
  // Frees the number of a finger that lifted (nothing for one never numbered).
  void Release(int64_t finger) { numbers_.erase(finger); }

 private:
  std::map<int64_t, int> numbers_;
};

}  // namespace vw
