// The fourteen neighbour flags of a voxel, packed into a 16-bit mask.
//
// Flag i describes the cell at the voxel's position plus kDirectionOffsets[i]. The six face
// flags (0-5) are true for an open side, where no voxel lies; the eight edge flags (6-13) are
// true where a voxel lies. The two groups have opposite senses. A default value has all
// fourteen false; bits 14 and 15 are always clear.
#pragma once

#include <cstdint>

#include "engine/Math.h"

namespace vw {

enum Direction : int {
  kUp = 0,
  kDown,
  kLeft,
  kRight,
  kForward,
  kBack,
  kUpFront,
  kUpBack,
  kUpLeft,
  kUpRight,
  kDownFront,
  kDownBack,
  kDownLeft,
  kDownRight,
  kDirectionCount
};

// Offsets of the fourteen flags, in flag order (x right, y up, z forward).
inline constexpr int kDirectionOffsets[kDirectionCount][3] = {
    {0, 1, 0},  {0, -1, 0}, {-1, 0, 0}, {1, 0, 0},  {0, 0, 1},   {0, 0, -1},  {0, 1, 1},
    {0, 1, -1}, {-1, 1, 0}, {1, 1, 0},  {0, -1, 1}, {0, -1, -1}, {-1, -1, 0}, {1, -1, 0},
};

inline constexpr Vector3 DirectionOffset(int i) {
  return Vector3(static_cast<float>(kDirectionOffsets[i][0]), static_cast<float>(kDirectionOffsets[i][1]),
                 static_cast<float>(kDirectionOffsets[i][2]));
}

class Directions {
 public:
  static constexpr uint16_t kFaceMask = 0x003F;
  static constexpr uint16_t kEdgeMask = 0x3FC0;
  static constexpr uint16_t kAllMask = kFaceMask | kEdgeMask;

  constexpr Directions() = default;
  static constexpr Directions FromBits(uint16_t bits) { return Directions(bits & kAllMask); }

  constexpr bool operator[](int i) const { return (bits_ >> i) & 1u; }
  constexpr void Set(int i, bool value) {
    bits_ = static_cast<uint16_t>(value ? (bits_ | (1u << i)) : (bits_ & ~(1u << i)));
  }
  constexpr uint16_t bits() const { return bits_; }
  constexpr bool operator==(const Directions&) const = default;

 private:
  constexpr explicit Directions(uint16_t bits) : bits_(bits) {}
  uint16_t bits_ = 0;
};

}  // namespace vw
