/*
 * Collects marked cells as bits in tiles. MarkAround splits a cell into tile and local
 * coordinates, and Near remembers the tiles around the current one, so that TileAt's hash lookup
 * runs only on a miss.
 */
#include "world/CellMarks.h"

namespace vw {

namespace {

// Each axis keeps its low 21 bits, so -1 becomes 0x1fffff; cells within ±2^20 give tiles within
// ±2^16, which stay distinct.
uint64_t TileKey(int32_t tx, int32_t ty, int32_t tz) {
  auto axis = [](int32_t t) { return static_cast<uint64_t>(static_cast<uint32_t>(t) & 0x1fffff); };
  return (axis(tx) << 42) | (axis(ty) << 21) | axis(tz);
}

}  // namespace

CellMarks::Tile& CellMarks::TileAt(int32_t tx, int32_t ty, int32_t tz) {
  auto [it, added] = index_.try_emplace(TileKey(tx, ty, tz), static_cast<uint32_t>(tiles_.size()));
  if (added) tiles_.push_back(Tile{tx, ty, tz, {}});
  return tiles_[it->second];
}

CellMarks::Tile& CellMarks::Near(int slot, int32_t dx, int32_t dy, int32_t dz) {
  if (near_[slot] < 0) {
    Tile& t = TileAt(cx_ + dx, cy_ + dy, cz_ + dz);
    // An index is kept, not a pointer, because a later push_back may move the tiles.
    near_[slot] = static_cast<int32_t>(&t - tiles_.data());
  }
  return tiles_[near_[slot]];
}

void CellMarks::MarkAround(int32_t x, int32_t y, int32_t z) {
  // The shift rounds down: x = -1 gives tile -1 and local coordinate 15.
  const int32_t tx = x >> 4, ty = y >> 4, tz = z >> 4;
  if (!hasCurrent_ || tx != cx_ || ty != cy_ || tz != cz_) {
    cx_ = tx;
    cy_ = ty;
    cz_ = tz;
    hasCurrent_ = true;
    near_.fill(-1);
  }
  const int32_t lx = x & 15, ly = y & 15, lz = z & 15;
  if (lx > 0 && lx < 15 && ly > 0 && ly < 15 && lz > 0 && lz < 15) {
    // The whole block lies in this tile, and each of its z runs inside one word.
    Tile& t = Near(13, 0, 0, 0);
    for (int32_t ax = lx - 1; ax <= lx + 1; ++ax)
      for (int32_t ay = ly - 1; ay <= ly + 1; ++ay) {
        const int32_t i = (ax << 8) | (ay << 4) | (lz - 1);
        t.bits[i >> 6] |= uint64_t{7} << (i & 63);
      }
    return;
  }
  for (int32_t dx = -1; dx <= 1; ++dx)
    for (int32_t dy = -1; dy <= 1; ++dy)
      for (int32_t dz = -1; dz <= 1; ++dz) {
        const int32_t nx = x + dx, ny = y + dy, nz = z + dz;
        // From x = 16, the neighbour 15 lies in tile 0, so sx = -1 and, with sy = sz = 0, the slot
        // is 12.
        const int32_t sx = (nx >> 4) - tx, sy = (ny >> 4) - ty, sz = (nz >> 4) - tz;
        Tile& t = Near(13 + sx + 3 * sy + 9 * sz, sx, sy, sz);
        const int32_t i = ((nx & 15) << 8) | ((ny & 15) << 4) | (nz & 15);
        t.bits[i >> 6] |= uint64_t{1} << (i & 63);
      }
}

}  // namespace vw
