// A set of voxel positions compared exactly, component by component (-0 and +0 are one),
// for the flood search's visited positions.
#pragma once

#include <bit>
#include <cstdint>
#include <unordered_set>

#include "engine/Math.h"

namespace vw {

class PositionSet {
 public:
  // False when `p` was in the set already.
  bool Insert(Vector3 p) { return set_.insert(KeyOf(p)).second; }
  bool Contains(Vector3 p) const { return set_.count(KeyOf(p)) != 0; }
  size_t size() const { return set_.size(); }
  void Reserve(size_t n) { set_.reserve(n); }

 private:
  struct Key {
    uint32_t x, y, z;
    bool operator==(const Key&) const = default;
  };
  struct Hash {
    size_t operator()(const Key& k) const {
      uint64_t h = k.x;
      h = h * 0x9E3779B97F4A7C15ull ^ k.y;
      h = h * 0x9E3779B97F4A7C15ull ^ k.z;
      return static_cast<size_t>(h ^ (h >> 29));
    }
  };
  static Key KeyOf(Vector3 p) {
    return {std::bit_cast<uint32_t>(p.x + 0.0f), std::bit_cast<uint32_t>(p.y + 0.0f),
            std::bit_cast<uint32_t>(p.z + 0.0f)};
  }
  std::unordered_set<Key, Hash> set_;
};

}  // namespace vw
