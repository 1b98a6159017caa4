/*
 * Checks how a view's way of keeping its picture between frames is chosen, and how the environment
 * variable that steers the choice is read. The decision is tested as a table, with a callback
 * standing in for making the canvas, so no window or GL context is set up here. The switch is
 * tested first as plain text, then through the real process environment, where reading the value
 * and reporting a bad one are separate calls.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "gfx/FrameKeeping.h"

namespace {

using gfx::BackBufferKeeping;
using gfx::FrameKeeping;

struct DecideCase {
    const char* name;
    BackBufferKeeping asked;
    bool doubleBuffered;
    bool swapCopies;
    // What the callback answers; it has no effect in the cases where canvasTried is false.
    bool canvasMade;
    FrameKeeping expected;
    bool canvasTried;
};

class DecideFrameKeepingTest : public testing::TestWithParam<DecideCase> {};

TEST_P(DecideFrameKeepingTest, TakesTheCheapestWayThatIsAllowed) {
    const DecideCase& c = GetParam();
    bool tried = false;
    const FrameKeeping keeping =
        gfx::DecideFrameKeeping(c.asked, c.doubleBuffered, c.swapCopies, [&] {
            // Records the call itself, so a canvas that was tried and failed can be told from one
            // that was not asked for.
            tried = true;
            return c.canvasMade;
        });
    EXPECT_EQ(keeping, c.expected);
    // A canvas that is not used must not be made: it would take the drawing away from the
    // back buffer.
    EXPECT_EQ(tried, c.canvasTried);
}

// A single buffer wins even over a forced canvas. A forced canvas passes over a copying swap, and
// if it can't be made the result is SaveAndRestore, although swapCopies is true in that case.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecideFrameKeepingTest,
    testing::Values(DecideCase{"CopyingSwap", BackBufferKeeping::Automatic, true, true, true,
                               FrameKeeping::SwapCopies, false},
                    DecideCase{"CanvasWithoutACopyingSwap", BackBufferKeeping::Automatic, true,
                               false, true, FrameKeeping::Canvas, true},
                    DecideCase{"ReadbackWithoutFramebufferObjects", BackBufferKeeping::Automatic,
                               true, false, false, FrameKeeping::SaveAndRestore, true},
                    DecideCase{"CanvasForcedOverACopyingSwap", BackBufferKeeping::Canvas, true,
                               true, true, FrameKeeping::Canvas, true},
                    DecideCase{"ForcedCanvasFallsBackToReadback", BackBufferKeeping::Canvas, true,
                               true, false, FrameKeeping::SaveAndRestore, true},
                    DecideCase{"ReadbackForced", BackBufferKeeping::SaveAndRestore, true, true,
                               true, FrameKeeping::SaveAndRestore, false},
                    DecideCase{"SingleBufferKeepsItsPicture", BackBufferKeeping::Canvas, false,
                               false, true, FrameKeeping::SingleBuffer, false}),
    [](const testing::TestParamInfo<DecideCase>& info) { return std::string(info.param.name); });

TEST(BackBufferKeepingSwitch, ReadsTheThreeWordsAndRejectsOthers) {
    struct Case {
        const char* text;
        std::optional<BackBufferKeeping> expected;
    };
    // The match is exact: case counts and spaces aren't trimmed. Empty text means the same as
    // "auto", while an unknown word gives no value instead of a default.
    const Case cases[] = {{"", BackBufferKeeping::Automatic},
                          {"auto", BackBufferKeeping::Automatic},
                          {"canvas", BackBufferKeeping::Canvas},
                          {"readback", BackBufferKeeping::SaveAndRestore},
                          {"Canvas", std::nullopt},
                          {"canvas ", std::nullopt},
                          {"swap", std::nullopt}};
    for (const Case& c : cases) {
        // The quotes make the trailing space of "canvas " visible in a failure message.
        EXPECT_EQ(gfx::ParseBackBufferKeeping(c.text), c.expected) << '"' << c.text << '"';
    }
}

// Reading the value says nothing, however often a program makes a view; the program says once
// what is wrong with it, with its name.
TEST(BackBufferKeepingSwitch, AnUnknownValueIsReportedOnceAndLeavesTheChoiceToTheView) {
    const char* before = std::getenv(gfx::kFrameKeepingVariable);
    // Copied because setenv may invalidate the text that getenv points to. From here on the
    // pointer only tells whether the variable was set at all.
    const std::string saved = before != nullptr ? before : "";
    setenv(gfx::kFrameKeepingVariable, "fbo", 1);
    // Covers both reads, which must stay silent and fall back to Automatic. GoogleTest allows one
    // stderr capture at a time, so each is collected before the next starts.
    testing::internal::CaptureStderr();
    EXPECT_EQ(gfx::BackBufferKeepingFromEnvironment(), BackBufferKeeping::Automatic);
    EXPECT_EQ(gfx::BackBufferKeepingFromEnvironment(), BackBufferKeeping::Automatic);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    testing::internal::CaptureStderr();
    gfx::ReportUnknownFrameKeeping("ondrelle-xss");
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        "ondrelle-xss: QUINDLE_TRAILS=fbo is not one of auto, canvas or readback; using auto\n");
    // A known word is the counterpart: the report prints nothing and the value takes effect.
    setenv(gfx::kFrameKeepingVariable, "readback", 1);
    testing::internal::CaptureStderr();
    gfx::ReportUnknownFrameKeeping("ondrelle-xss");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(gfx::BackBufferKeepingFromEnvironment(), BackBufferKeeping::SaveAndRestore);
    // The environment belongs to the whole process, so a leftover "readback" would reach later
    // tests. A variable that was unset is removed again, not set to empty.
    if (before != nullptr) {
        setenv(gfx::kFrameKeepingVariable, saved.c_str(), 1);
    } else {
        unsetenv(gfx::kFrameKeepingVariable);
    }
}

}  // namespace
