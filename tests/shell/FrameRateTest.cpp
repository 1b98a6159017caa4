// The frame-rate figure of the -fps corner.

#include <gtest/gtest.h>

#include "shell/FrameRate.h"

TEST(FrameRate, AFigureOncePerSecondOverTheFramesOfThatSecond) {
    FrameRateMeter meter(10000);
    // 24 frames 40 ms apart reach 960 ms: no figure yet.
    for (int frame = 1; frame <= 24; ++frame) {
        EXPECT_FALSE(meter.AddFrame(10000 + 40 * frame)) << frame;
    }
    EXPECT_EQ(meter.FramesPerSecond(), 0.0);
    // The 25th frame, at 1000 ms, completes the first second.
    EXPECT_TRUE(meter.AddFrame(11000));
    EXPECT_DOUBLE_EQ(meter.FramesPerSecond(), 25.0);
    // The next period starts there: 3 frames over 1500 ms.
    EXPECT_FALSE(meter.AddFrame(11500));
    EXPECT_FALSE(meter.AddFrame(11999));
    EXPECT_TRUE(meter.AddFrame(12500));
    EXPECT_DOUBLE_EQ(meter.FramesPerSecond(), 2.0);
}

TEST(FrameRate, AClockThatWrapsGivesTheTrueInterval) {
    FrameRateMeter meter(0xFFFFFF00u);
    EXPECT_FALSE(meter.AddFrame(0xFFFFFFF0u));
    // 0x100 + 900 ms after the start: 1156 ms for 2 frames.
    EXPECT_TRUE(meter.AddFrame(900));
    EXPECT_NEAR(meter.FramesPerSecond(), 2 * 1000.0 / 1156.0, 1e-9);
}

TEST(FrameRate, TextHasOneDecimal) {
    EXPECT_EQ(FrameRateText(0), "0.0 fps");
    EXPECT_EQ(FrameRateText(59.96), "60.0 fps");
    EXPECT_EQ(FrameRateText(7.25), "7.2 fps");
    EXPECT_EQ(FrameRateText(1234.5), "1234.5 fps");
}
