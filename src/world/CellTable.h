// The cells of one chunk's box: its span and a halo one cell wide around it, numbered by the
// chunk (x fastest). One bit a cell says whether a voxel lies there (a voxel of the chunk in
// the span, of an adjacent chunk in the halo), so that flags and ray casts read bits; the
// span's occupied cells also map to their voxel's handle. The map is a sorted list while the
// chunk holds few voxels and a flat array once it holds many, so that its cost follows the
// voxels, never the box.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vw {

class CellTable {
 public:
  using Handle = int32_t;
  static constexpr Handle kNone = -1;

  // A table of `cells` empty cells (none at all for 0).
  void Reset(int32_t cells);
  int32_t size() const { return cells_; }
  bool empty() const { return cells_ == 0; }

  bool Occupied(int32_t cell) const { return (bits_[static_cast<size_t>(cell) >> 6] >> (cell & 63)) & 1u; }
  // The occupancy bits, 64 cells a word (cell i in bit i % 64 of word i / 64).
  const std::vector<uint64_t>& bits() const { return bits_; }
  // Makes room for `handles` voxels at once: the flat array when that many want it.
  void Reserve(int32_t handles);
  // The voxel of an occupied span cell; kNone for an empty cell or one of the halo.
  Handle At(int32_t cell) const {
    if (!Occupied(cell)) return kNone;
    return dense_.empty() ? SparseAt(cell) : dense_[static_cast<size_t>(cell)];
  }
  // A span cell takes voxel `h`, or is emptied with kNone.
  void Set(int32_t cell, Handle h) {
    if (dense_.empty() || (h == kNone && handles_ * 32 < cells_ + 32)) return SetSparse(cell, h);
    handles_ += (h != kNone) - Occupied(cell);
    SetBit(cell, h != kNone);
    dense_[static_cast<size_t>(cell)] = h;
  }
  // A halo cell is marked as holding another chunk's voxel, or not.
  void Mark(int32_t cell, bool occupied);

  size_t MemoryBytes() const;

 private:
  struct Entry {
    int32_t cell;
    Handle handle;
  };
  void SetBit(int32_t cell, bool on) {
    uint64_t& word = bits_[static_cast<size_t>(cell) >> 6];
    const uint64_t bit = uint64_t{1} << (cell & 63);
    word = on ? word | bit : word & ~bit;
  }
  Handle SparseAt(int32_t cell) const;
  // Set, where the map is sparse or may turn sparse.
  void SetSparse(int32_t cell, Handle h);
  void ToDense();
  void ToSparse();

  int32_t cells_ = 0;
  std::vector<uint64_t> bits_;
  int32_t handles_ = 0;        // span cells holding a voxel
  std::vector<Entry> sparse_;  // by cell, while the map is sparse
  std::vector<Handle> dense_;  // one per cell once dense; empty while sparse
};

}  // namespace vw
