// Keys to 32-bit indices in one flat array: open addressing with linear probing over a
// power-of-two table that doubles before it is half full. For the exports' and the print
// check's hot loops, which look up millions of small keys (cells, positions, corners) and
// never remove one: no allocation per key, and a probe touches neighbouring memory.
//
// `Hash` maps a key to a well-mixed size_t; keys compare with ==. Keys whose bits differ but
// compare equal (0.0f and -0.0f) must hash alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace vw {

template <class Key, class Hash>
class FlatIndex {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  explicit FlatIndex(size_t expected = 0) { Reset(Capacity(expected)); }

  // The index stored for `key`, or kNone.
  uint32_t Find(const Key& key) const {
    for (size_t i = Hash{}(key)&mask_;; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (s.index == kNone) return kNone;
      if (s.key == key) return s.index;
    }
  }
  bool Contains(const Key& key) const { return Find(key) != kNone; }
  // The index stored for `key`; when `key` is new, `index` is stored for it and the second
  // member is true.
  std::pair<uint32_t, bool> Insert(const Key& key, uint32_t index) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    return Place(key, index);
  }
  size_t size() const { return count_; }

 private:
  struct Slot {
    Key key{};
    uint32_t index = kNone;
  };
  static size_t Capacity(size_t expected) {
    size_t capacity = 16;
    while (capacity < expected * 2) capacity *= 2;
    return capacity;
  }
  void Reset(size_t capacity) {
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
    count_ = 0;
  }
  std::pair<uint32_t, bool> Place(const Key& key, uint32_t index) {
    for (size_t i = Hash{}(key)&mask_;; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (s.index == kNone) {
        s = {key, index};
        ++count_;
        return {index, true};
      }
      if (s.key == key) return {s.index, false};
    }
  }
  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    Reset(old.size() * 2);
    for (const Slot& s : old)
      if (s.index != kNone) Place(s.key, s.index);
  }

  std::vector<Slot> slots_;
  size_t mask_ = 0, count_ = 0;
};

}  // namespace vw
