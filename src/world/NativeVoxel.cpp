/*
 * Converts between a voxel copy's fourteen separate bools and the packed Directions form, with one
 * table of member pointers driving both ways.
 */
#include "world/NativeVoxel.h"

namespace vw {

namespace {

// Row i must be the flag of direction index i. A swapped pair would still survive a round trip
// through both loops, yet show the wrong sides to code reading the flags by name.
constexpr bool NativeVoxel::*kFlags[kDirectionCount] = {
    &NativeVoxel::up,       &NativeVoxel::down,      &NativeVoxel::left,      &NativeVoxel::right,
    &NativeVoxel::forward,  &NativeVoxel::back,      &NativeVoxel::upFront,   &NativeVoxel::upBack,
    &NativeVoxel::upLeft,   &NativeVoxel::upRight,   &NativeVoxel::downFront, &NativeVoxel::downBack,
    &NativeVoxel::downLeft, &NativeVoxel::downRight,
};

}  // namespace

NativeVoxel::NativeVoxel(Vector3 p, Color c) : position(p), color(c) {
  UpdateDirections(Directions::FromBits(Directions::kAllMask));
}

void NativeVoxel::UpdateDirections(Directions directions) {
  for (int i = 0; i < kDirectionCount; ++i) this->*kFlags[i] = directions[i];
}

Directions NativeVoxel::GetDirections() const {
  Directions d;
  for (int i = 0; i < kDirectionCount; ++i) d.Set(i, this->*kFlags[i]);
  return d;
}

}  // namespace vw
