/*
 * Checks the arithmetic that turns raw cycle, byte and time readings into the qualification's
 * figures. The cases sit at rounding steps, at zero and at the limits of the integer types.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "shell/qualification/QualificationFigures.h"

namespace {

TEST(QualificationFigures, ClockInWholeTensOfMHz) {
    struct Case {
        uint64_t cycles;
        uint32_t mhz;
    };
    // Cut, not rounded: 731,900,000 / 10,000,000 gives 73, so 730.
    for (const Case& c : {Case{731900000, 730}, Case{5200000000ull, 5200}, Case{9999999, 0},
                          Case{10000000, 10}, Case{0, 0}}) {
        EXPECT_EQ(CpuMHzFromCycles(c.cycles), c.mhz) << c.cycles;
    }
}

TEST(QualificationFigures, MemoryInUnitsOf1008000Less4) {
    struct Case {
        uint64_t bytes;
        int32_t mb;
    };
    // 134,217,728 / 1,008,000 is cut to 133, less 4 gives 129. No memory gives -4.
    for (const Case& c :
         {Case{134217728, 129}, Case{133677056, 128}, Case{0, -4}, Case{17179869184ull, 17039}}) {
        EXPECT_EQ(RamMBFromBytes(c.bytes), c.mb) << c.bytes;
    }
}

TEST(QualificationFigures, ScoreIsTenThousandTrianglesOverTheTime) {
    // 10,000 triangles in 20,000 microseconds are 500,000 a second.
    EXPECT_EQ(TrianglesPerSecond(20000), 500000);
    EXPECT_EQ(TrianglesPerSecond(10000000), 1000);
    EXPECT_EQ(TrianglesPerSecond(4294967295u), 2);
    // Faster than the figure can hold: the largest score, never a wrapped negative one.
    EXPECT_EQ(TrianglesPerSecond(1), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(TrianglesPerSecond(3), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(TrianglesPerSecond(5), 2000000000);
}

TEST(QualificationFigures, BenchmarkTimeAtTheMeasuredClock) {
    // Cycles divided by MHz are microseconds; 729 / 730 is cut to 0, and too large a result stays
    // at the type's maximum.
    EXPECT_EQ(BenchmarkMicroseconds(20000ull * 730, 730), 20000u);
    EXPECT_EQ(BenchmarkMicroseconds(729, 730), 0u);
    EXPECT_EQ(BenchmarkMicroseconds(std::numeric_limits<uint64_t>::max(), 1),
              std::numeric_limits<uint32_t>::max());
}

TEST(QualificationFigures, CounterOverheadIsTakenOffButNeverBelowZero) {
    EXPECT_EQ(CyclesBetween(1000, 5000, 100), 3900u);
    EXPECT_EQ(CyclesBetween(1000, 1050, 100), 0u);
    // The counter may wrap between the two reads.
    EXPECT_EQ(CyclesBetween(std::numeric_limits<uint64_t>::max() - 9, 90, 0), 100u);
}

}  // namespace
