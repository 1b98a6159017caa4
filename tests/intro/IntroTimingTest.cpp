/*
 * Checks the arithmetic that turns tick readings into the intro's time, edge position, fade and
 * logo brightness. A tick difference becomes a step, the step is added to the intro time, reveal
 * follows from that time and fade from reveal. The logo alpha is carried from frame to frame, so
 * it has to be computed after the clock has advanced. One test drives this chain to the end at a
 * steady frame rate.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "intro/IntroTiming.h"

namespace {

TEST(IntroTimingTest, StepFromTheTickCounter) {
    struct Case {
        uint32_t lastTick;
        uint32_t now;
        float step;
    };
    // The subtraction is unsigned and wraps with the counter: 0x50 - 0xFFFFFF00 is 0x150, or 336
    // ms, which makes a step of 0.28.
    const Case cases[] = {
        {0, 987654, 0.01f},                   // first frame: fixed, however long set-up took
        {5000, 5012, 0.01f},                  // 12 ms is one hundredth of a unit
        {5000, 6200, 1.0f},                   // 1200 ms is one unit
        {0xFFFFFF00u, 0x50u, 336 / 1200.0f},  // the counter wrapped in between
        {0xFFFFFFFFu, 0x0u, 1 / 1200.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(IntroStep(c.lastTick, c.now), c.step)
            << "from " << c.lastTick << " to " << c.now;
    }
}

TEST(IntroTimingTest, FirstFrameThenAUnitStep) {
    IntroClock clock;
    const IntroFrameTimes first = AdvanceIntroClock(clock, 40000, 40003);
    EXPECT_FLOAT_EQ(first.step, 0.01f);
    EXPECT_FLOAT_EQ(first.frameFactor, 1.0f);
    EXPECT_FLOAT_EQ(clock.introTime, 0.01f);
    EXPECT_FLOAT_EQ(first.reveal, -0.498f);
    EXPECT_NEAR(first.fade, 0.04f, 1e-5);
    EXPECT_EQ(clock.lastTick, 40003u);  // the second reading is the one kept

    // The step counts from the kept reading 40003: 41203 - 40003 = 1200 ms, exactly one unit.
    // Counting from 40000 would give 1203 ms.
    const IntroFrameTimes second = AdvanceIntroClock(clock, 41203, 41204);
    EXPECT_FLOAT_EQ(second.step, 1.0f);
    EXPECT_FLOAT_EQ(second.frameFactor, 100.0f);
    EXPECT_FLOAT_EQ(clock.introTime, 1.01f);
    EXPECT_EQ(clock.lastTick, 41204u);
}

TEST(IntroTimingTest, AWrappedCounterGivesTheTrueSmallStep) {
    IntroClock clock;
    clock.lastTick = 0xFFFFFFF0u;
    clock.introTime = 2.0f;
    const IntroFrameTimes times = AdvanceIntroClock(clock, 0x8u, 0x9u);
    EXPECT_FLOAT_EQ(times.step, 24 / 1200.0f);
    EXPECT_FLOAT_EQ(times.frameFactor, 2.0f);
    EXPECT_FLOAT_EQ(clock.introTime, 2.02f);
}

TEST(IntroTimingTest, RevealAndFadeFollowTheSchedule) {
    struct Case {
        float introTime;
        float reveal;
        float fade;
    };
    const Case cases[] = {
        {0.0f, -0.5f, 0.0f},   {0.01f, -0.498f, 0.04f}, {0.125f, -0.475f, 0.5f},
        {0.25f, -0.45f, 1.0f}, {2.5f, 0.0f, 1.0f},      {4.5f, 0.4f, 1.0f},
        {4.75f, 0.45f, 1.0f},  {4.875f, 0.475f, 0.5f},  {5.0f, 0.5f, 0.0f},
        {6.0f, 0.5f, 0.0f},    {11.0f, 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        // Reveal is -0.5 + 0.2 * T, held at 0.5 from T = 5. Fade is 20 times the distance to the
        // nearer end, at most 1: for T = 0.125 reveal is -0.475 and fade 0.025 * 20 = 0.5. Errors
        // in reveal grow by the same factor, so fade gets the wider tolerance.
        const float reveal = RevealAt(c.introTime);
        EXPECT_NEAR(reveal, c.reveal, 1e-6) << "T = " << c.introTime;
        EXPECT_NEAR(FadeAt(reveal), c.fade, 1e-5) << "T = " << c.introTime;
    }
}

TEST(IntroTimingTest, LogoAlphaFollowsHoldsThenFadesPerFrame) {
    struct Case {
        float logoAlpha;
        float reveal;
        float fade;
        float introTime;
        float next;
    };
    const Case cases[] = {
        {1.0f, -0.498f, 0.04f, 0.01f, 0.04f},  // follows the fade while the edge sweeps
        {0.3f, 0.0f, 1.0f, 2.5f, 1.0f},
        {1.0f, 0.46f, 0.8f, 4.8f, 1.0f},   // from p = 0.45 on it holds
        {0.7f, 0.5f, 0.0f, 7.0f, 0.7f},    // still holding at T = 7
        {0.7f, 0.5f, 0.0f, 7.5f, 0.69f},   // then loses 0.01 per frame
        {0.005f, 0.5f, 0.0f, 9.0f, 0.0f},  // and stops at 0
        {0.0f, 0.5f, 0.0f, 9.5f, 0.0f},
    };
    // While reveal is below 0.45 the old alpha does not matter, as 0.3 becoming 1 shows. After
    // that the fade is ignored: at reveal 0.46 alpha stays 1 although the fade is 0.8.
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(NextLogoAlpha(c.logoAlpha, c.reveal, c.fade, c.introTime), c.next)
            << "alpha " << c.logoAlpha << " at T = " << c.introTime;
    }
}

TEST(IntroTimingTest, AtTwelveMillisecondsTheLogoStandsThenFadesOutByTheEnd) {
    IntroClock clock;
    uint32_t tick = 1000;
    // Lies outside the range of alpha, so the check after the loop fails if no sweep frame was
    // ever seen.
    float lastSweepAlpha = -1.0f;
    int fadingFrames = 0;
    while (!IntroOver(clock.introTime)) {
        tick += 12;
        const IntroFrameTimes times = AdvanceIntroClock(clock, tick, tick);
        const float before = clock.logoAlpha;
        clock.logoAlpha = NextLogoAlpha(clock.logoAlpha, times.reveal, times.fade, clock.introTime);
        if (times.reveal < 0.45f) {
            lastSweepAlpha = clock.logoAlpha;
        } else if (clock.introTime <= 7.0f) {
            // Exact equality is right here, because a held alpha is passed on without arithmetic.
            ASSERT_EQ(clock.logoAlpha, before) << "T = " << clock.introTime;
        } else if (before > 0.0f) {
            ++fadingFrames;
        }
    }
    EXPECT_FLOAT_EQ(lastSweepAlpha, 1.0f);
    EXPECT_EQ(clock.logoAlpha, 0.0f);
    // 0.01 per frame from 1 down to 0; float steps may leave a sliver for one frame more.
    EXPECT_NEAR(fadingFrames, 100, 1);
}

TEST(IntroTimingTest, TheEndComesStrictlyAboveTenUnits) {
    EXPECT_FALSE(IntroOver(9.99f));
    EXPECT_FALSE(IntroOver(10.0f));
    EXPECT_TRUE(IntroOver(10.01f));
}

}  // namespace
