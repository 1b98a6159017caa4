/*
 * Checks the cloud's corner values, the order of its corners and the stepping of its running time
 * by calling the functions directly, with no window. NextRunningTime turns one frame's time into
 * the next, ComputeCloudVertices fills a whole array for one time, and CloudVertexAt gives a
 * single corner for a pair i, j and a time. The tests tie these together: the array is compared
 * with single corners, and single corners with formulas worked out here in double precision.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "saver/QuadCloud.h"

namespace {

TEST(QuadCloudTest, FirstFrameFirstCornerHasTheKnownPositionAndColour) {
    const float t = NextRunningTime(0.0f);
    ASSERT_FLOAT_EQ(t, 0.4f);

    CloudVertices corners;
    ComputeCloudVertices(t, corners);
    const CloudVertex& first = corners[0];
    // Corner 0 is the pair (0, 0), so u = v = -0.5, and x = -15 + 8 - 2 sin(-5.002) - 2 sin(0.472)
    // + 3 cos(0.04), which is about -6.828.
    EXPECT_NEAR(first.x, -6.828, 0.001);
    EXPECT_NEAR(first.y, 4.483, 0.001);
    EXPECT_NEAR(first.z, -4.877, 0.001);
    // Colours are kept unclamped: red and green lie below 0 here and blue above 1.
    EXPECT_NEAR(first.red, -0.301, 0.001);
    EXPECT_NEAR(first.green, -1.218, 0.001);
    EXPECT_NEAR(first.blue, 1.249, 0.001);
    EXPECT_EQ(first.alpha, 0.01f);
}

TEST(QuadCloudTest, CornersComeInIMajorOrderOverThePairsWhoseProductIsAMultipleOf80) {
    // The pairs listed independently of the drawing loop.
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < 40; ++i) {
        for (int j = 0; j < 80; ++j) {
            if (i * j % 80 == 0) {
                pairs.emplace_back(i, j);
            }
        }
    }
    // A row i > 0 holds as many pairs as the greatest common divisor of i and 80, and row 0 holds
    // all 80. Together that is 80 + 156 = 236, or 59 quads of four corners.
    ASSERT_EQ(pairs.size(), 236u);
    ASSERT_EQ(kCloudVertexCount, 236);
    // Row 0 ends at index 79, row 1 has only j = 0, and row 2 has j = 0 and j = 40, since 2 * 40 =
    // 80.
    EXPECT_EQ(pairs[79], std::make_pair(0, 79));
    EXPECT_EQ(pairs[80], std::make_pair(1, 0));
    EXPECT_EQ(pairs[81], std::make_pair(2, 0));
    EXPECT_EQ(pairs[82], std::make_pair(2, 40));

    const float t = 123.6f;
    CloudVertices corners;
    ComputeCloudVertices(t, corners);
    for (size_t n = 0; n < pairs.size(); ++n) {
        const CloudVertex expected = CloudVertexAt(pairs[n].first, pairs[n].second, t);
        // The comparison is exact, so the array must hold the very floats that CloudVertexAt
        // returns for the same pair and time.
        ASSERT_EQ(corners[n].x, expected.x) << "corner " << n;
        ASSERT_EQ(corners[n].y, expected.y) << "corner " << n;
        ASSERT_EQ(corners[n].blue, expected.blue) << "corner " << n;
    }
}

TEST(QuadCloudTest, CornerTermsFollowTheirFormulasForOtherPairsAndTimes) {
    struct Case {
        int i;
        int j;
        float t;
    };
    // Each pair meets the drawing condition, for example 16 * 75 = 1200 = 15 * 80.
    const Case cases[] = {{0, 40, 0.8f}, {10, 8, 57.2f}, {39, 0, 4000.4f}, {16, 75, 1.0e6f}};
    for (const Case& c : cases) {
        // u and v are rounded to float before they widen to double. The factors 100 and 500 below
        // would magnify a difference in that rounding.
        const double u = float(0.01 * c.i - 0.5);
        const double v = float(0.01 * c.j - 0.5);
        const double t = c.t;
        const CloudVertex corner = CloudVertexAt(c.i, c.j, c.t);
        SCOPED_TRACE(testing::Message() << "i=" << c.i << " j=" << c.j << " t=" << c.t);
        EXPECT_FLOAT_EQ(corner.x, float(30 * u + 8 - 2 * sin(0.01 * t * u + 10 * v) -
                                        2 * sin(2 * u * v - 0.07 * t) + 3 * cos(0.1 * t)));
        EXPECT_FLOAT_EQ(corner.y,
                        float(2 * cos(0.02 * t * v + 100 * u) * cos(u * u + v * v + 0.11 * t) +
                              5 * u * v - 2 - 7 * v + 2 * sin(0.1 * t)));
        EXPECT_FLOAT_EQ(corner.z,
                        float(10 * u + v -
                              3 * sin(100 * (3.2 * v) - 0.03 * t) * cos(u * u - u * v - 0.05 * t)));
        EXPECT_FLOAT_EQ(corner.red, float(u * u + sin(40 * v * v + 0.02 * t)));
        EXPECT_FLOAT_EQ(corner.green, float(u + u * v - sin(500 * u - 0.03 * t)));
        EXPECT_FLOAT_EQ(corner.blue, float(v * v - sin(3.2 * v - 0.04 * t)));
    }
}

TEST(QuadCloudTest, RunningTimeStepDriftsWithTheFloatSpacing) {
    struct Case {
        float before;
        float after;
    };
    // Floats lie 0.25 apart from 2^21, 0.5 apart from 2^22 and 1 apart from 2^23. Adding 0.4
    // therefore rounds to a step of 0.5, 0.5 and 0 in turn.
    const float p21 = std::ldexp(1.0f, 21);
    const float p22 = std::ldexp(1.0f, 22);
    const float p23 = std::ldexp(1.0f, 23);
    const Case cases[] = {
        {0.0f, 0.4f},              // the first frame draws with t = 0.4
        {0.4f, 0.8f},              // and the second with 0.8
        {p21, p21 + 0.5f},         // from 2^21 a step is 0.5
        {p22 - 0.5f, p22},         // still 0.5 just below 2^22
        {p22, p22 + 0.5f},         // and up to 2^23
        {p23, p23},                // from 2^23 the time stands still
        {p23 + 1.0f, p23 + 1.0f},  //
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NextRunningTime(c.before), c.after) << "from " << c.before;
    }
}

}  // namespace
