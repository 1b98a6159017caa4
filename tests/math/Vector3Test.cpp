/*
 * Checks the vector type's zero default, its component-wise arithmetic, its in-place sum and its
 * length. Most inputs are exact in binary, so plain equality can be used.
 */
#include <gtest/gtest.h>

#include <vector>

#include "math/Vector3.h"

TEST(Vector3, DefaultAndCountedArraysAreZero) {
    std::vector<Vector3> many(7);
    for (const Vector3& v : many) {
        EXPECT_EQ(v.x, 0.0f);
        EXPECT_EQ(v.y, 0.0f);
        EXPECT_EQ(v.z, 0.0f);
    }
}

TEST(Vector3, ArithmeticRoundsEachComponentToFloat) {
    Vector3 a(1.0f, 2.0f, 3.0f);
    Vector3 b(0.5f, -1.0f, 4.0f);
    Vector3 sum = a + b;
    Vector3 difference = a - b;
    Vector3 scaled = a * 0.5f;
    Vector3 divided = a / 4.0f;
    EXPECT_EQ(sum.x, 1.5f);
    EXPECT_EQ(sum.y, 1.0f);
    EXPECT_EQ(sum.z, 7.0f);
    EXPECT_EQ(difference.x, 0.5f);
    EXPECT_EQ(difference.y, 3.0f);
    EXPECT_EQ(difference.z, -1.0f);
    EXPECT_EQ(scaled.y, 1.0f);
    EXPECT_EQ(divided.z, 0.75f);
    // 0.1 is not a float; the product is computed wide and rounded once.
    EXPECT_EQ((Vector3(3.0f, 0, 0) * 0.1f).x, static_cast<float>(3.0 * double(0.1f)));
}

TEST(Vector3, InPlaceSumReturnsTheTargetItself) {
    Vector3 a(1, 1, 1);
    Vector3& result = (a += Vector3(1, 2, 3));
    // Comparing addresses tells a returned reference to the target from a reference to some other
    // vector with equal values.
    EXPECT_EQ(&result, &a);
    (a += Vector3(1, 0, 0)) += Vector3(1, 0, 0);
    // x goes 1, 2, 3, 4 over the three sums. If += returned a copy, the last one would be lost and
    // x would be 3.
    EXPECT_EQ(a.x, 4.0f);
    EXPECT_EQ(a.y, 3.0f);
}

TEST(Vector3, LengthIsEuclidean) {
    EXPECT_DOUBLE_EQ(Length(Vector3(3, 4, 0)), 5.0);
    EXPECT_DOUBLE_EQ(Length(Vector3()), 0.0);
}
