// A set of cells: what the Select tool picked. It holds positions only (the voxels stay in
// the model, which may change under it: a cell whose voxel went away stays selected and is
// skipped by what acts on voxels). Cells are kept sorted (x, then y, then z) without
// repeats, so every walk over them has one order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace vw {

class Selection {
 public:
  const std::vector<Vector3>& cells() const { return cells_; }
  bool empty() const { return cells_.empty(); }
  size_t size() const { return cells_.size(); }
  bool Contains(Vector3 cell) const;
  // The smallest box holding every cell (corners inclusive); false, leaving them, when empty.
  bool Bounds(Vector3& lo, Vector3& hi) const;

  // `cells` in any order, repeats allowed.
  void Replace(std::vector<Vector3> cells);
  void Add(std::vector<Vector3> cells);
  void Subtract(std::vector<Vector3> cells);
  void Clear();
  // Every cell moved by `offset` (whole numbers).
  void Shift(Vector3 offset);

  // Changes with every change of the set, for those who draw it.
  uint64_t version() const { return version_; }

  // The order the cells are kept in.
  static bool Less(Vector3 a, Vector3 b);

 private:
  static void Normalise(std::vector<Vector3>& cells);
  std::vector<Vector3> cells_;
  uint64_t version_ = 0;
};

}  // namespace vw
