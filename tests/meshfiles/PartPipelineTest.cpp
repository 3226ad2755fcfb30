// Pieces made on workers are taken in order; a take that refuses stops the run, and a piece
// that fails passes its exception to the caller, with no worker left running.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>

#include "meshfiles/PartPipeline.h"

namespace vw {
namespace {

TEST(PartPipeline, TakesInOrderAndStops) {
  std::string all;
  EXPECT_TRUE(PartPipeline::Run(
      500, [](size_t k) { return std::to_string(k) + ","; },
      [&](size_t k, std::string& piece) {
        all += piece;
        return piece == std::to_string(k) + ",";
      }));
  std::string expected;
  for (int k = 0; k < 500; ++k) expected += std::to_string(k) + ",";
  EXPECT_EQ(all, expected);

  std::atomic<size_t> made = 0;
  size_t taken = 0;
  EXPECT_FALSE(PartPipeline::Run(
      100000,
      [&](size_t) {
        ++made;
        return std::string("x");
      },
      [&](size_t k, std::string&) {
        ++taken;
        return k < 9;
      }));
  EXPECT_EQ(taken, 10u);
  EXPECT_LT(made.load(), 1000u);  // the workers stopped soon after
}

TEST(PartPipeline, PassesOnAFailure) {
  size_t taken = 0;
  EXPECT_THROW(PartPipeline::Run(
                   1000,
                   [](size_t k) {
                     if (k == 37) throw std::runtime_error("part 37");
                     return std::string("x");
                   },
                   [&](size_t, std::string&) { return ++taken, true; }),
               std::runtime_error);
  EXPECT_LE(taken, 37u);
}

}  // namespace
}  // namespace vw
