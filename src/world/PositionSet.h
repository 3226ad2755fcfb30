// A set of voxel positions compared exactly, component by component (-0 and +0 are one),
// for the flood search's visited positions. Whole-number positions within ±2^20 (every cell
// a model can reach in practice) live in a flat open-addressing table; others in a side set.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/Math.h"

namespace vw {

class PositionSet {
 public:
  // False when `p` was in the set already.
  bool Insert(Vector3 p) {
    uint64_t k;
    if (!Pack(p, k)) return others_.insert(KeyOf(p)).second;
    if ((count_ + 1) * 2 > table_.size()) Grow();
    size_t i = Slot(k);
    while (table_[i] != 0) {
      if (table_[i] == k) return false;
      i = (i + 1) & (table_.size() - 1);
    }
    table_[i] = k;
    ++count_;
    return true;
  }

  bool Contains(Vector3 p) const {
    uint64_t k;
    if (!Pack(p, k)) return others_.count(KeyOf(p)) != 0;
    if (table_.empty()) return false;
    for (size_t i = Slot(k); table_[i] != 0; i = (i + 1) & (table_.size() - 1))
      if (table_[i] == k) return true;
    return false;
  }

  size_t size() const { return count_ + others_.size(); }

 private:
  static constexpr float kRange = 1048576.0f;  // 2^20

  // 21 bits per axis, offset to be non-negative, plus one so that 0 marks a free slot.
  static bool Pack(Vector3 p, uint64_t& k) {
    if (!(std::fabs(p.x) < kRange && std::fabs(p.y) < kRange && std::fabs(p.z) < kRange)) return false;
    if (p.x != std::trunc(p.x) || p.y != std::trunc(p.y) || p.z != std::trunc(p.z)) return false;
    auto axis = [](float f) { return static_cast<uint64_t>(static_cast<int64_t>(f) + (int64_t{1} << 20)); };
    k = ((axis(p.x) << 42) | (axis(p.y) << 21) | axis(p.z)) + 1;
    return true;
  }
  size_t Slot(uint64_t k) const { return static_cast<size_t>((k * 0x9E3779B97F4A7C15ull) >> (64 - shift_)); }
  void Grow() {
    std::vector<uint64_t> old;
    old.swap(table_);
    shift_ = table_.empty() && old.empty() ? 6 : shift_ + 1;
    table_.assign(size_t{1} << shift_, 0);
    for (uint64_t k : old) {
      if (k == 0) continue;
      size_t i = Slot(k);
      while (table_[i] != 0) i = (i + 1) & (table_.size() - 1);
      table_[i] = k;
    }
  }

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

  std::vector<uint64_t> table_;
  int shift_ = 0;
  size_t count_ = 0;
  std::unordered_set<Key, Hash> others_;
};

}  // namespace vw
