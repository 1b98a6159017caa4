/*
 * Feeds argument lists straight to ParseWaylandArguments and compares the options it returns, or
 * the text of the std::invalid_argument it throws, with tables of expected results. Each row is
 * parsed on its own, so rows can be added or reordered freely. The last case searches the usage
 * text for the option spellings, so a renamed option has to change there too.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "shell/wayland/WaylandOptions.h"

namespace {

// Rows fill this by position: swapping the two bools would still compile but exchange their
// meanings.
struct OptionsCase {
    std::vector<std::string> arguments;
    bool showFps;
    bool stop;
    uint64_t delay;
};

TEST(WaylandOptions, ReadsTheSaverOptionsWithOneDashOrTwo) {
    // Of -fps and -no-fps the later one wins: "--fps -no-fps" expects false, "-no-fps -fps" true.
    // A delay of 0 is a valid value, distinct from the default that rows without -delay expect.
    const OptionsCase cases[] = {
        {{}, false, false, kDefaultFrameDelayMicroseconds},
        {{"-delay", "20000"}, false, false, 20000},
        {{"--delay", "0"}, false, false, 0},
        {{"-fps"}, true, false, kDefaultFrameDelayMicroseconds},
        {{"--fps", "-no-fps"}, false, false, kDefaultFrameDelayMicroseconds},
        {{"-no-fps", "-fps", "-delay", "5"}, true, false, 5},
        {{"--stop"}, false, true, kDefaultFrameDelayMicroseconds},
        {{"-stop"}, false, true, kDefaultFrameDelayMicroseconds},
    };
    for (const OptionsCase& c : cases) {
        const std::string line = testing::PrintToString(c.arguments);
        const WaylandOptions options = ParseWaylandArguments(c.arguments);
        EXPECT_EQ(options.showFps, c.showFps) << line;
        EXPECT_EQ(options.stop, c.stop) << line;
        EXPECT_EQ(options.frameDelayMicroseconds, c.delay) << line;
        EXPECT_FALSE(options.showHelp || options.showVersion) << line;
    }
    EXPECT_TRUE(ParseWaylandArguments({"--help"}).showHelp);
    EXPECT_TRUE(ParseWaylandArguments({"-h"}).showHelp);
    EXPECT_TRUE(ParseWaylandArguments({"--version"}).showVersion);
}

TEST(WaylandOptions, RefusesWhatHasNoMeaningHereWithOneLine) {
    // 10000001 is one above the largest accepted delay, so it pins the upper bound.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"-delay"}, "-delay needs a value"},
        {{"-delay", "fast"}, "\"fast\" is not a delay in microseconds (0 to 10000000)"},
        {{"-delay", "10000001"}, "\"10000001\" is not a delay in microseconds (0 to 10000000)"},
        // The display module's X window options: there is no X window to draw into.
        {{"-root"}, "unknown option \"-root\""},
        {{"-window-id", "0x200001"}, "unknown option \"-window-id\""},
        {{"/s"}, "unknown option \"/s\""},
        {{"stop"}, "unknown option \"stop\""},
    };
    for (const auto& [arguments, message] : cases) {
        try {
            ParseWaylandArguments(arguments);
            // Reached only when the parser returned without throwing; the failure is not fatal, so
            // the remaining rows still run.
            ADD_FAILURE() << testing::PrintToString(arguments) << " was accepted";
        } catch (const std::invalid_argument& error) {
            // The expected side is a std::string, so this compares the text, not pointers.
            EXPECT_EQ(error.what(), message);
        }
    }
}

TEST(WaylandOptions, UsageNamesEveryOption) {
    const std::string usage = WaylandUsage("Ondrelle");
    for (const char* option :
         {"-delay USECS", "-fps", "-no-fps", "--stop", "--help", "--version"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

}  // namespace
