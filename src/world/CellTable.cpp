/*
 * Keeps occupancy bits and a cell-to-handle map that changes between a sorted list and a flat
 * array as voxels come and go. Whether dense_ is empty tells which form is in use, and handles_
 * drives the switch in SetSparse.
 */
#include "world/CellTable.h"

#include <algorithm>

namespace vw {

namespace {

// The sorted list turns into the flat array at one voxel in eight cells (where both cost
// about the same per voxel), and back at one in thirty-two, so that edits around either
// mark do not switch back and forth.
bool WantsDense(int32_t handles, int32_t cells) { return int64_t{handles} * 8 >= cells; }
// With 4096 cells the list turns dense at 512 voxels and goes back only below 128.
bool WantsSparse(int32_t handles, int32_t cells) { return int64_t{handles} * 32 < cells; }

}  // namespace

void CellTable::Reset(int32_t cells) {
  cells_ = cells;
  bits_.assign((static_cast<size_t>(cells) + 63) / 64, 0);
  // assign keeps the old capacity, so a smaller table would otherwise hold on to the larger one's
  // memory.
  bits_.shrink_to_fit();
  handles_ = 0;
  sparse_.clear();
  sparse_.shrink_to_fit();
  dense_.clear();
  dense_.shrink_to_fit();
}

CellTable::Handle CellTable::SparseAt(int32_t cell) const {
  auto it = std::lower_bound(sparse_.begin(), sparse_.end(), cell,
                             [](const Entry& e, int32_t c) { return e.cell < c; });
  return it != sparse_.end() && it->cell == cell ? it->handle : kNone;
}

void CellTable::SetSparse(int32_t cell, Handle h) {
  // Read before SetBit overwrites it; the count below changes by the difference, so replacing a
  // handle adds 0.
  const bool had = Occupied(cell);
  SetBit(cell, h != kNone);
  if (!dense_.empty()) {
    dense_[static_cast<size_t>(cell)] = h;
    handles_ += (h != kNone) - had;
    if (WantsSparse(handles_, cells_)) ToSparse();
    return;
  }
  auto it = std::lower_bound(sparse_.begin(), sparse_.end(), cell,
                             [](const Entry& e, int32_t c) { return e.cell < c; });
  const bool listed = it != sparse_.end() && it->cell == cell;
  if (h == kNone) {
    if (listed) {
      sparse_.erase(it);
      --handles_;
    }
    return;
  }
  if (listed) {
    it->handle = h;
    return;
  }
  sparse_.insert(it, {cell, h});
  ++handles_;
  if (WantsDense(handles_, cells_)) ToDense();
}

// Leaves the map and handles_ alone, which is why At gives kNone for a marked halo cell.
void CellTable::Mark(int32_t cell, bool occupied) { SetBit(cell, occupied); }

void CellTable::Reserve(int32_t handles) {
  // A dense map already has a slot for every cell, and a table of no cells has nothing to reserve.
  if (!dense_.empty() || cells_ == 0) return;
  if (WantsDense(handles, cells_))
    ToDense();
  else
    sparse_.reserve(static_cast<size_t>(handles));
}

void CellTable::ToDense() {
  dense_.assign(static_cast<size_t>(cells_), kNone);
  for (const Entry& e : sparse_) dense_[static_cast<size_t>(e.cell)] = e.handle;
  sparse_.clear();
  sparse_.shrink_to_fit();
}

void CellTable::ToSparse() {
  sparse_.clear();
  sparse_.reserve(static_cast<size_t>(handles_));
  // Walking the cells in ascending order leaves the list sorted, as the binary searches require.
  for (int32_t cell = 0; cell < cells_; ++cell)
    if (dense_[static_cast<size_t>(cell)] != kNone)
      sparse_.push_back({cell, dense_[static_cast<size_t>(cell)]});
  dense_.clear();
  dense_.shrink_to_fit();
}

size_t CellTable::MemoryBytes() const {
  return bits_.capacity() * sizeof(uint64_t) + sparse_.capacity() * sizeof(Entry) +
         dense_.capacity() * sizeof(Handle);
}

}  // namespace vw
