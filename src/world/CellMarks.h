// Marks on whole cells, so that a bulk edit can visit each cell around its changed cells
// once. Cells are grouped in cubes of 16 on a side, each a bitmap made when one of its cells
// is first marked: the memory and the walk follow the marked cells, never the box around
// them. Cells must be whole numbers within ±2^20 (the caller checks).
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace vw {

class CellMarks {
 public:
  // Marks the 27 cells of the 3 x 3 x 3 block centred on (x, y, z).
  void MarkAround(int32_t x, int32_t y, int32_t z);
  bool empty() const { return tiles_.empty(); }

  // Calls f(x, y, z) once per marked cell, cube by cube in the order the cubes were first
  // marked.
  template <class F>
  void ForEach(F&& f) const {
    for (const Tile& t : tiles_)
      for (int32_t w = 0; w < kWords; ++w)
        for (uint64_t bits = t.bits[w]; bits != 0; bits &= bits - 1) {
          const int32_t i = w * 64 + std::countr_zero(bits);
          f(t.x * kSide + (i >> 8), t.y * kSide + ((i >> 4) & 15), t.z * kSide + (i & 15));
        }
  }

 private:
  static constexpr int32_t kSide = 16;
  static constexpr int32_t kWords = kSide * kSide * kSide / 64;
  struct Tile {
    int32_t x, y, z;
    std::array<uint64_t, kWords> bits{};
  };

  Tile& TileAt(int32_t tx, int32_t ty, int32_t tz);
  // The tile `d` (each -1, 0 or 1 per axis, slot 13 + dx + 3 dy + 9 dz) away from the current.
  Tile& Near(int slot, int32_t dx, int32_t dy, int32_t dz);

  std::vector<Tile> tiles_;
  std::unordered_map<uint64_t, uint32_t> index_;
  // The tiles around the tile of the last marked cell: marks come in long runs there.
  int32_t cx_ = 0, cy_ = 0, cz_ = 0;
  bool hasCurrent_ = false;
  std::array<int32_t, 27> near_{};
};

}  // namespace vw
