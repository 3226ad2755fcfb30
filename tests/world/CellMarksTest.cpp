// The marks a bulk edit settles the flags by: every cell next to a marked one (edges and
// corners too) visited exactly once, wherever the cells lie against the 16-cell cubes.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <tuple>
#include <vector>

#include "world/CellMarks.h"

namespace vw {
namespace {

using Key = std::tuple<int32_t, int32_t, int32_t>;

TEST(CellMarks, EachCellAroundTheMarkedOnesIsVisitedOnce) {
  struct Case {
    const char* name;
    std::vector<Key> cells;
  };
  std::vector<Key> scattered;
  std::mt19937 random(7);
  std::uniform_int_distribution<int32_t> coordinate(-40, 40);
  for (int i = 0; i < 300; ++i)
    scattered.emplace_back(coordinate(random), coordinate(random), coordinate(random));
  std::vector<Key> run;
  for (int32_t z = -20; z <= 20; ++z) run.emplace_back(15, -1, z);
  const Case cases[] = {
      {"inside one cube", {{5, 5, 5}}},
      {"on the corner of eight cubes", {{0, 0, 0}, {-1, -1, -1}, {15, 16, -16}}},
      {"a run across cube borders, marked twice", run},
      {"scattered, some overlapping", scattered},
  };
  for (const Case& c : cases) {
    CellMarks marks;
    std::map<Key, int> expected, seen;
    for (auto [x, y, z] : c.cells) {
      marks.MarkAround(x, y, z);
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
          for (int dz = -1; dz <= 1; ++dz) expected[{x + dx, y + dy, z + dz}] = 1;
    }
    for (auto [x, y, z] : run) marks.MarkAround(x, y, z);  // marking again adds nothing new
    for (auto [x, y, z] : run)
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
          for (int dz = -1; dz <= 1; ++dz) expected[{x + dx, y + dy, z + dz}] = 1;
    marks.ForEach([&](int32_t x, int32_t y, int32_t z) { ++seen[{x, y, z}]; });
    EXPECT_EQ(seen, expected) << c.name;
  }
}

}  // namespace
}  // namespace vw
