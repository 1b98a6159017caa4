#include <gtest/gtest.h>

#include <cmath>

#include "saver/ondrelle/QuadCloud.h"

namespace {

TEST(QuadCloudTest, FirstFrameFirstCornerHasTheKnownPositionAndColour) {
    const float t = NextRunningTime(0.0f);
    ASSERT_FLOAT_EQ(t, 0.4f);

    CloudVertices corners;
    ComputeCloudVertices(t, corners);
    const CloudVertex& first = corners[0];
    EXPECT_NEAR(first.x, -6.828, 0.001);
    EXPECT_NEAR(first.y, 4.483, 0.001);
    EXPECT_NEAR(first.z, -4.877, 0.001);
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
    ASSERT_EQ(pairs.size(), 236u);
    ASSERT_EQ(kCloudVertexCount, 236);
    EXPECT_EQ(pairs[79], std::make_pair(0, 79));
    EXPECT_EQ(pairs[80], std::make_pair(1, 0));
    EXPECT_EQ(pairs[81], std::make_pair(2, 0));
    EXPECT_EQ(pairs[82], std::make_pair(2, 40));

    const float t = 123.6f;
    CloudVertices corners;
    ComputeCloudVertices(t, corners);
    for (size_t n = 0; n < pairs.size(); ++n) {
        const CloudVertex expected = CloudVertexAt(pairs[n].first, pairs[n].second, t);
        ASSERT_EQ(corners[n].x, expected.x) << "corner " << n;
        ASSERT_EQ(corners[n].y, expected.y) << "corner " << n;
        ASSERT_EQ(corners[n].blue, expected.blue) << "corner " << n;
    }
}

TEST(QuadCloudTest, CornersOfOtherPairsAndTimesHaveTheirKnownValues) {
    struct Case {
        int i;
        int j;
        float t;
        float x, y, z, red, green, blue;
    };
    // Worked out once from the corner formulas in double precision (u, v and t
    // rounded to float first) and rounded to float, outside this code base.
    // Large t drives the sine arguments to tens of thousands, and j = 75 puts
    // the 3.2 factors of z and blue far from zero.
    const Case cases[] = {
        {0, 40, 0.8f, -2.41031551f, 0.924861789f, -3.40802765f, 0.654104829f, -1.41446531f,
         0.354775876f},
        {10, 8, 57.2f, -4.38829899f, -1.04897904f, -1.94746888f, 1.10073066f, 0.376423955f,
         -0.294585258f},
        {39, 0, 4000.4f, 2.65409684f, 1.34219289f, -2.24745321f, 0.902484417f, -0.848897219f,
         -0.734547436f},
        {16, 75, 1.0e6f, -8.61180782f, -5.2795496f, -2.82216525f, 0.136023983f, -1.38464844f,
         0.490550429f},
    };
    // A few float steps at these magnitudes: room for a last-bit difference of
    // sin and cos at large arguments, far below what any changed term moves.
    const double tolerance = 1e-5;
    for (const Case& c : cases) {
        const CloudVertex corner = CloudVertexAt(c.i, c.j, c.t);
        SCOPED_TRACE(testing::Message() << "i=" << c.i << " j=" << c.j << " t=" << c.t);
        EXPECT_NEAR(corner.x, c.x, tolerance);
        EXPECT_NEAR(corner.y, c.y, tolerance);
        EXPECT_NEAR(corner.z, c.z, tolerance);
        EXPECT_NEAR(corner.red, c.red, tolerance);
        EXPECT_NEAR(corner.green, c.green, tolerance);
        EXPECT_NEAR(corner.blue, c.blue, tolerance);
    }
}

TEST(QuadCloudTest, RunningTimeStepDriftsWithTheFloatSpacing) {
    struct Case {
        float before;
        float after;
    };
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
