/*
 * Keeps a sorted list of distinct cells and does set operations on it. Normalise brings each
 * incoming list into the order of Less, which the merges and the binary search rely on. Each call
 * that edits the set raises `version_`, even if the cells come out the same.
 */
#include "tools/Selection.h"

#include <algorithm>
#include <iterator>

namespace vw {

bool Selection::Less(Vector3 a, Vector3 b) {
  if (a.x != b.x) return a.x < b.x;
  if (a.y != b.y) return a.y < b.y;
  return a.z < b.z;
}

void Selection::Normalise(std::vector<Vector3>& cells) {
  // -0 and +0 are one cell.
  for (Vector3& c : cells) c = c + Vector3::Zero();
  // `unique` drops only neighbouring repeats, so the sort has to come first.
  std::sort(cells.begin(), cells.end(), Less);
  cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
}

bool Selection::Contains(Vector3 cell) const {
  return std::binary_search(cells_.begin(), cells_.end(), cell + Vector3::Zero(), Less);
}

bool Selection::Bounds(Vector3& lo, Vector3& hi) const {
  if (cells_.empty()) return false;
  lo = hi = cells_.front();
  for (Vector3 c : cells_) {
    lo = Vector3::Min(lo, c);
    hi = Vector3::Max(hi, c);
  }
  return true;
}

void Selection::Replace(std::vector<Vector3> cells) {
  Normalise(cells);
  cells_ = std::move(cells);
  ++version_;
}

void Selection::Add(std::vector<Vector3> cells) {
  Normalise(cells);
  std::vector<Vector3> out;
  out.reserve(cells_.size() + cells.size());
  // One pass over two sorted lists; a cell found in both is kept once.
  std::set_union(cells_.begin(), cells_.end(), cells.begin(), cells.end(), std::back_inserter(out), Less);
  cells_ = std::move(out);
  ++version_;
}

void Selection::Subtract(std::vector<Vector3> cells) {
  Normalise(cells);
  std::vector<Vector3> out;
  out.reserve(cells_.size());
  // Cells to take away that are not selected have no effect.
  std::set_difference(cells_.begin(), cells_.end(), cells.begin(), cells.end(), std::back_inserter(out),
                      Less);
  cells_ = std::move(out);
  ++version_;
}

void Selection::Clear() {
  cells_.clear();
  ++version_;
}

void Selection::Shift(Vector3 offset) {
  // A shift keeps the order.
  for (Vector3& c : cells_) c = c + offset + Vector3::Zero();
  ++version_;
}

}  // namespace vw
