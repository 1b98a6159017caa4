/*
 * Checks the mapping from an integer to a random value between -0.5 and 0.499, and that the cycle
 * counter does not run backwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "math/CycleCounter.h"
#include "math/RandomHalf.h"

TEST(RandomHalf, MapsResiduesOntoThousandthsFromMinusHalf) {
    struct Case {
        int r;
        double expected;
    } cases[] = {{0, -0.5},     {1000, -0.5}, {999, 0.499},
                 {1999, 0.499}, {500, 0.0},   {123456, -0.044}};
    // Only the remainder by 1000 counts: 123456 leaves 456, and 0.456 - 0.5 = -0.044.
    for (const Case& c : cases) {
        EXPECT_NEAR(RandomHalfFrom(c.r), c.expected, 1e-12) << "r = " << c.r;
    }
}

TEST(RandomHalf, StaysInRangeAndSpreads) {
    std::srand(7);
    std::set<int> thousandths;
    for (int i = 0; i < 20000; ++i) {
        double value = RandomHalf();
        ASSERT_GE(value, -0.5);
        ASSERT_LE(value, 0.499 + 1e-12);
        // Adding 0.5 before the cast rounds to the nearest thousandth; plain truncation could turn
        // 455.9999 into 455.
        thousandths.insert(static_cast<int>((value + 0.5) * 1000 + 0.5));
    }
    EXPECT_GT(thousandths.size(), 990u);
}

TEST(CycleCounter, NeverGoesBackwardsOnOneThread) {
    uint64_t previous = ReadCycleCounter();
    for (int i = 0; i < 1000; ++i) {
        uint64_t now = ReadCycleCounter();
        ASSERT_GE(now, previous);
        previous = now;
    }
}
