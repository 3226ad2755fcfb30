/*
 * Manages where each list lives inside the shared array: Append finds or makes room, while Remove
 * closes gaps within a list and keeps its capacity. Lists store offsets, not pointers, so they
 * survive a reallocation of the array.
 */
#include "optimise/IndexListPool.h"

#include <algorithm>

namespace vw {

void IndexListPool::Append(List& list, int32_t value, int32_t initialCapacity) {
  if (list.size == list.capacity) {
    int32_t capacity = list.capacity > 0 ? list.capacity * 2 : std::max(initialCapacity, 1);
    if (list.capacity > 0 && list.begin + static_cast<size_t>(list.capacity) == items_.size()) {
      // The last list in the pool grows where it is.
      items_.resize(list.begin + static_cast<size_t>(capacity));
    } else {
      size_t begin = items_.size();
      items_.resize(begin + static_cast<size_t>(capacity));
      // The iterators are taken after the resize, which may have moved the array. A list of 8 full
      // items gets 16 places at the end, and its old 8 stay unused.
      std::copy_n(items_.begin() + static_cast<std::ptrdiff_t>(list.begin), list.size,
                  items_.begin() + static_cast<std::ptrdiff_t>(begin));
      list.begin = begin;
    }
    list.capacity = capacity;
  }
  items_[list.begin + static_cast<size_t>(list.size)] = value;
  ++list.size;
}

int32_t IndexListPool::Find(const List& list, int32_t value) const {
  const int32_t* items = Begin(list);
  for (int32_t k = 0; k < list.size; ++k) {
    if (items[k] == value) return k;
  }
  return -1;
}

void IndexListPool::Remove(List& list, int32_t value) {
  int32_t k = Find(list, value);
  if (k < 0) return;
  int32_t* items = items_.data() + list.begin;
  // Copying forwards is valid although the ranges overlap, as the destination starts before the
  // source: removing 7 from 5, 7, 9 leaves 5, 9.
  std::copy(items + k + 1, items + list.size, items + k);
  --list.size;
}

}  // namespace vw
