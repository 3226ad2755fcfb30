// Many short, growable lists of 32-bit indices in one flat array, so that a graph of many
// nodes needs no allocation per node. A list that outgrows its room moves to the end of the
// array with twice the room; the room it leaves is not reused, which is fine for a pool that
// lives for one operation.
//
// Pointers and references into the pool stay valid only until the next Append to any list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vw {

class IndexListPool {
 public:
  struct List {
    size_t begin = 0;
    int32_t size = 0;
    int32_t capacity = 0;
  };

  void Reserve(size_t items) { items_.reserve(items); }

  int32_t At(const List& list, int32_t k) const { return items_[list.begin + static_cast<size_t>(k)]; }
  int32_t& At(const List& list, int32_t k) { return items_[list.begin + static_cast<size_t>(k)]; }
  const int32_t* Begin(const List& list) const { return items_.data() + list.begin; }

  // Appends value; a list with no room yet gets room for `initialCapacity` items.
  void Append(List& list, int32_t value, int32_t initialCapacity = 4);
  // Position of the first occurrence of value, or -1.
  int32_t Find(const List& list, int32_t value) const;
  // Removes the first occurrence of value, keeping the order of the others; nothing if absent.
  void Remove(List& list, int32_t value);

 private:
  std::vector<int32_t> items_;
};

}  // namespace vw
