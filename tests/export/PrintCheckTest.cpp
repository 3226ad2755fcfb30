/*
 * Builds small voxel models from lists of cells and checks what PrintCheck reports about them:
 * parts, loose parts, contacts, pinches, size and whether the mesh is closed and manifold. The
 * cells first become mesh voxels with matching face flags, since the check reads both. The last
 * test feeds the voxels that JoinContacts adds back into Run and expects a manifold result. In the
 * tables y is the height, and a part rests if it reaches the model's lowest layer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "export/PrintCheck.h"

namespace vw {
namespace {

using Cell = PrintCheck::Cell;

std::vector<MeshVoxel> Voxels(const std::vector<Cell>& cells, Color color = Color(0.5f, 0.5f, 0.5f, 1)) {
  std::vector<MeshVoxel> v;
  for (const Cell& c : cells) {
    MeshVoxel m{
        Vector3(static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.z)), color, {}};
    // Face flags as the world keeps them: open where no voxel lies.
    const int faces[6][3] = {{0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    // The row number is the face index, so the rows must keep the order of the direction flags;
    // row 3 is +x. For cells (0, 0, 0) and (1, 0, 0), that flag is off on the first voxel.
    for (int f = 0; f < 6; ++f) {
      const Cell n{c.x + faces[f][0], c.y + faces[f][1], c.z + faces[f][2]};
      m.directions.Set(f, std::find(cells.begin(), cells.end(), n) == cells.end());
    }
    v.push_back(m);
  }
  return v;
}

// The bits of k are x, y and z. Leaving out 0 and 7 removes two opposite corners of a 2 by 2 by 2
// cube, so six face-connected cells surround a pinch at the centre.
std::vector<Cell> Pinch() {
  std::vector<Cell> cells;
  for (int k = 1; k < 7; ++k) cells.push_back({k & 1, k >> 1 & 1, k >> 2 & 1});
  return cells;
}

TEST(PrintCheck, PartsContactsPinchesAndLooseParts) {
  struct Case {
    const char* name;
    std::vector<Cell> cells;
    size_t parts, loose;
    std::vector<Vector3> edges, corners, pinches;
  };
  // Contact positions are midpoints between the two cells: (0, 0, 0) and (1, 1, 0) meet at (0.5,
  // 0.5, 0). In "corner pair" the cell at y -1 sets the bed, so the one at y 0 is loose.
  const Case cases[] = {
      {"one voxel", {{0, 0, 0}}, 1, 0, {}, {}, {}},
      {"face pair", {{0, 0, 0}, {1, 0, 0}}, 1, 0, {}, {}, {}},
      {"edge pair", {{0, 0, 0}, {1, 1, 0}}, 2, 1, {{0.5f, 0.5f, 0}}, {}, {}},
      {"edge pair on the bed", {{0, 0, 0}, {1, 0, 1}}, 2, 0, {{0.5f, 0, 0.5f}}, {}, {}},
      {"bridged", {{0, 0, 0}, {1, 1, 0}, {1, 0, 0}}, 1, 0, {}, {}, {}},
      {"corner pair", {{0, 0, 0}, {1, -1, 1}}, 2, 1, {}, {{0.5f, -0.5f, 0.5f}}, {}},
      {"pinch", Pinch(), 1, 0, {}, {}, {{0.5f, 0.5f, 0.5f}}},
      {"floating", {{0, 0, 0}, {5, 3, 0}, {5, 4, 0}}, 2, 1, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PrintCheck::Report r = PrintCheck::Run(Voxels(c.cells), 1);
    EXPECT_EQ(r.voxels, c.cells.size());
    EXPECT_EQ(r.parts.size(), c.parts);
    EXPECT_EQ(r.LooseParts(), c.loose);
    size_t looseVoxels = 0;
    for (const auto& p : r.parts) looseVoxels += p.resting ? 0 : p.voxels;
    EXPECT_EQ(r.looseCells.size(), looseVoxels);
    std::vector<Vector3> edges, corners;
    for (const auto& e : r.edgeContacts) edges.push_back(e.at);
    for (const auto& e : r.cornerContacts) corners.push_back(e.at);
    EXPECT_EQ(edges, c.edges);
    EXPECT_EQ(corners, c.corners);
    EXPECT_EQ(r.pinches, c.pinches);
    EXPECT_TRUE(r.closed);
    // Touching along an edge or at a point leaves the mesh closed but not manifold.
    EXPECT_EQ(r.manifold, c.edges.empty() && c.corners.empty() && c.pinches.empty());
  }
}

TEST(PrintCheck, SizeIsAsPrintedAndTheLowestVoxelIsKept) {
  std::vector<Cell> box;
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 2; ++y)
      for (int z = 0; z < 4; ++z) box.push_back({x - 7, y + 2, z});
  const PrintCheck::Report r = PrintCheck::Run(Voxels(box), 2.5f);
  // The box is 3 by 2 by 4 cells at 2.5 mm: 3 * 2.5 = 7.5, 4 * 2.5 = 10 and 2 * 2.5 = 5. It rests
  // although it starts at y 2.
  EXPECT_EQ(r.sizeMm, Vector3(7.5f, 10, 5));  // x, then z, then y (height)
  ASSERT_EQ(r.parts.size(), 1u);
  EXPECT_EQ(r.parts[0].lowest, (Cell{-7, 2, 0}));
  EXPECT_TRUE(r.parts[0].resting);
  EXPECT_EQ(PrintCheck::Run({}, 1).voxels, 0u);
}

// A mesh whose faces disagree with the voxels (stale face flags) has holes: not closed.
TEST(PrintCheck, AHoleInTheMeshIsNotClosed) {
  std::vector<MeshVoxel> v = Voxels({{0, 0, 0}, {1, 0, 0}});
  v[0].directions.Set(kRight, true);  // a face inside the model, towards its neighbour
  const PrintCheck::Report r = PrintCheck::Run(v, 1);
  EXPECT_FALSE(r.closed);
  EXPECT_FALSE(r.manifold);
}

// After joining, no contact or pinch is left and every touch has become one part: the fewest
// voxels for the small cases, the lower cell first, in the colour of the voxel joined.
TEST(PrintCheck, JoiningLeavesOneManifoldPart) {
  // The seed fixes the generator's numbers, but the distribution may map them differently in
  // another standard library, so the scatter case relies on no particular cells.
  std::mt19937 rng(17);
  std::uniform_int_distribution<int> coord(0, 7);
  std::vector<Cell> scatter;
  for (int i = 0; i < 160; ++i) {
    const Cell c{coord(rng), coord(rng), coord(rng)};
    if (std::find(scatter.begin(), scatter.end(), c) == scatter.end()) scatter.push_back(c);
  }
  // These 32 cells share no face, only edges, so joining must turn them all into one part.
  std::vector<Cell> checker;
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y)
      for (int z = 0; z < 4; ++z)
        if ((x + y + z) % 2 == 0) checker.push_back({x, y, z});
  struct Case {
    const char* name;
    std::vector<Cell> cells;
    // The corner pair needs 2 because a path of faces from (0, 0, 0) to (1, 1, 1) passes through
    // two cells between them.
    int added;  // -1: not fixed
    std::vector<Cell> first;
  };
  const Case cases[] = {
      {"edge pair", {{0, 0, 0}, {1, 1, 0}}, 1, {{1, 0, 0}}},
      {"corner pair", {{0, 0, 0}, {1, 1, 1}}, 2, {{1, 0, 0}}},
      {"pinch", Pinch(), 1, {{0, 0, 0}}},
      {"nothing to join", {{0, 0, 0}, {0, 1, 0}}, 0, {}},
      {"checkerboard", checker, -1, {}},
      {"scatter", scatter, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Color red(1, 0, 0, 1);
    std::vector<MeshVoxel> before = Voxels(c.cells, red);
    const auto added = PrintCheck::JoinContacts(before);
    if (c.added >= 0) {
      EXPECT_EQ(static_cast<int>(added.size()), c.added);
    }
    for (size_t i = 0; i < c.first.size() && i < added.size(); ++i) EXPECT_EQ(added[i].cell, c.first[i]);
    std::vector<Cell> after = c.cells;
    for (const auto& a : added) {
      EXPECT_EQ(a.color, red);
      after.push_back(a.cell);
    }
    const PrintCheck::Report r = PrintCheck::Run(Voxels(after), 1);
    EXPECT_TRUE(r.manifold);
    EXPECT_TRUE(r.edgeContacts.empty() && r.cornerContacts.empty() && r.pinches.empty());
    // Joining connects what touched; it never separates.
    EXPECT_LE(r.parts.size(), PrintCheck::Run(before, 1).parts.size());
    // Scattered cells that never touched may remain separate parts, so a single part is not
    // required there.
    if (c.name != std::string("scatter")) {
      EXPECT_EQ(r.parts.size(), 1u);
    }
  }
}

}  // namespace
}  // namespace vw
