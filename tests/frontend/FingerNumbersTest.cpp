/*
 * Checks that arbitrary finger ids, negative ones too, map to small numbers counted from 0, which
 * hold until release and are then reused.
 */
#include <gtest/gtest.h>

#include "frontend/FingerNumbers.h"

namespace vw {
namespace {

TEST(FingerNumbersTest, ALandingFingerTakesTheLowestFreeNumberAndKeepsItUntilItLifts) {
  FingerNumbers numbers;
  EXPECT_EQ(numbers.Number(900), 0);
  EXPECT_EQ(numbers.Number(-5), 1);
  EXPECT_EQ(numbers.Number(900), 0);  // the same finger moving
  EXPECT_EQ(numbers.Number(77), 2);
  numbers.Release(900);
  numbers.Release(12345);  // never numbered: nothing changes
  EXPECT_EQ(numbers.Number(31), 0);
  EXPECT_EQ(numbers.Number(32), 3);
  numbers.Release(-5);
  numbers.Release(77);
  // 31 holds 0 and 32 holds 3, so 900 now gets 1, not its earlier 0.
  EXPECT_EQ(numbers.Number(900), 1);
  EXPECT_EQ(numbers.Number(1), 2);
  EXPECT_EQ(numbers.Number(32), 3);
}

}  // namespace
}  // namespace vw
