// The programs' icon: a dark rounded square with coloured quads, transparent around it.

#include <gtest/gtest.h>

#include "shell/AppIcon.h"

TEST(AppIcon, ColouredQuadsOnADarkRoundedSquare) {
    for (int size : kAppIconSizes) {
        const std::vector<uint8_t> rgba = AppIconPixels(size);
        ASSERT_EQ(rgba.size(), size_t(size) * size_t(size) * 4) << size;
        auto pixel = [&](double x, double y) {
            const int px = int(x * (size - 1));
            const int py = int(y * (size - 1));
            return &rgba[(size_t(py) * size_t(size) + size_t(px)) * 4];
        };
        // The rounded corners are see-through (but for a trace of the smoothed edge).
        for (auto corner : {pixel(0, 0), pixel(1, 0), pixel(0, 1), pixel(1, 1)}) {
            EXPECT_LT(corner[3], 32) << size;
        }
        // Inside, left of every quad, the dark ground.
        const uint8_t* ground = pixel(0.08, 0.5);
        EXPECT_EQ(ground[3], 255) << size;
        EXPECT_LT(ground[0] + ground[1] + ground[2], 3 * 40) << size;
        // In the middle, where the quads overlap, bright colour, not washed out to white.
        const uint8_t* middle = pixel(0.5, 0.5);
        EXPECT_EQ(middle[3], 255) << size;
        EXPECT_GT(middle[0] + middle[1] + middle[2], 3 * 120) << size;
        EXPECT_FALSE(middle[0] == middle[1] && middle[1] == middle[2]) << size;
    }
}
