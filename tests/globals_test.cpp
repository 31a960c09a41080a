/*
 * Checks the random generator, floor arithmetic and the registry of globals against exact values.
 * Each Random test starts with ResetGlobals because the seed is shared state that an earlier test
 * may have moved.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/core/Globals.h"

TEST(Random, FollowsTheSeedRecurrenceAndScalesByTheHighWord) {
  ResetGlobals();
  EXPECT_EQ(Random(100), 0);  // seed 1: 1 * 100 >> 32 is 0
  EXPECT_EQ(RandSeed, 1u);
  // The seed steps before it is scaled: 1 becomes 134775814, and times 1000 the high word is 31.
  const uint32_t next = 1u * 134775813u + 1u;
  const int32_t expected = static_cast<int32_t>((uint64_t(next) * 1000u) >> 32);
  EXPECT_EQ(Random(1000), expected);
  EXPECT_EQ(RandSeed, next);
}

TEST(Random, StaysInRangeAndWrapsTheSeedWithoutOverflow) {
  ResetGlobals();
  RandSeed = 0xFFFFFFFFu;
  for (int i = 0; i < 10000; ++i) {
    const int32_t r = Random(7);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 7);
  }
  // A 32-bit seed times 1 never reaches the high word.
  EXPECT_EQ(Random(1), 0);
}

TEST(FloorArithmetic, RoundsTowardMinusInfinity) {
  struct Case { int32_t a, b, div, mod; };
  // Truncating division would give -13 / 198 as 0 remainder -13; flooring gives -1 and 185.
  const Case cases[] = {{7, 2, 3, 1},    {-1, 32, -1, 31}, {-32, 32, -1, 0}, {-33, 32, -2, 31},
                        {0, 5, 0, 0},    {-13, 198, -1, 185}, {198, 198, 1, 0},
                        {-2147483647 - 1, 32, -67108864, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(FloorDiv(c.a, c.b), c.div) << c.a << " / " << c.b;
    EXPECT_EQ(FloorMod(c.a, c.b), c.mod) << c.a << " mod " << c.b;
  }
}

// A global that is left out of the registry survives ResetGlobals and is missing from the dump.
TEST(GlobalsRegistry, ArmLostIsVisitedAndReset) {
  ArmLost = true;
  int seen = 0;
  VisitGlobals([&seen](const char* name, auto value) {
    if (std::string(name) == "ArmLost" && value) seen += 1;
  });
  // Exactly one means registered once, with the value just set.
  EXPECT_EQ(seen, 1);
  ResetGlobals();
  EXPECT_FALSE(ArmLost);
}
