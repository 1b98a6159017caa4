// The host's command line and environment.

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

#include "shell/HostOptions.h"

using Target = HostOptions::Target;

namespace {

// One command line with the variable's value, and the options that parsing the two together must
// give.
struct ParseCase {
    std::vector<std::string> arguments;
    // Null stands for a variable that is not set. Other text is read by the same rules as the
    // value of -window-id, so "0x400007" gives 0x400007 and "123" gives 123.
    const char* environmentWindow;
    Target target;
    // Stays 0 unless the target is GivenWindow. The parser refuses 0 as a window id, so 0 cannot
    // be confused with a window that was asked for.
    unsigned long windowId;
    bool showFps;
};

}  // namespace

TEST(HostOptions, TargetsFromArgumentsAndEnvironment) {
    // An option that takes a value swallows the next argument even if it looks like an option: in
    // {"--visual", "-fps"} the -fps is the visual's name, so showFps stays false.
    const ParseCase cases[] = {
        {{}, nullptr, Target::OwnWindow, 0, false},
        {{"-fps"}, nullptr, Target::OwnWindow, 0, true},
        {{"--fps"}, "", Target::OwnWindow, 0, true},
        {{"-root"}, nullptr, Target::Root, 0, false},
        {{"--root", "--fps"}, nullptr, Target::Root, 0, true},
        {{"-window-id", "1234"}, nullptr, Target::GivenWindow, 1234, false},
        {{"--window-id", "0x1a00005"}, nullptr, Target::GivenWindow, 0x1a00005, false},
        {{"-window-id", "0XFF"}, nullptr, Target::GivenWindow, 0xFF, false},
        {{"-window-id", "4294967295"}, nullptr, Target::GivenWindow, 0xFFFFFFFF, false},
        // The host's variable, alone and with the -root the host passes along with it.
        {{}, "0x400007", Target::GivenWindow, 0x400007, false},
        {{"--root"}, "123", Target::GivenWindow, 123, false},
        // An explicit window wins over the variable.
        {{"-window-id", "77"}, "0x400007", Target::GivenWindow, 77, false},
        // A host's preview passes -root with its window, in either order: the window wins.
        {{"--root", "--window-id", "0x2a0000a"}, nullptr, Target::GivenWindow, 0x2a0000a, false},
        {{"-window-id", "9", "-root"}, "", Target::GivenWindow, 9, false},
        // Of -root and -window, and of -fps and -no-fps, the last counts.
        {{"-root", "-window"}, nullptr, Target::OwnWindow, 0, false},
        {{"-window", "-root"}, nullptr, Target::Root, 0, false},
        {{"-fps", "-no-fps"}, nullptr, Target::OwnWindow, 0, false},
        {{"--no-fps", "--fps"}, nullptr, Target::OwnWindow, 0, true},
        // What hosts pass to every GL module and means nothing here changes nothing.
        {{"-install", "-noinstall", "-mono", "-visual", "TrueColor", "-root"},
         nullptr,
         Target::Root,
         0,
         false},
        {{"--visual", "-fps"}, nullptr, Target::OwnWindow, 0, false},
    };
    for (const ParseCase& c : cases) {
        // The rows carry no names, so a failure is labelled with its input, for example
        // "-window-id 77 env=0x400007".
        std::string label;
        for (const std::string& a : c.arguments) {
            label += a + " ";
        }
        // The null test must come first, because a std::string cannot be built from a null
        // pointer.
        label += c.environmentWindow ? std::string("env=") + c.environmentWindow : "no env";
        // The arguments start at the first option, without the program's name. Nothing here
        // catches an exception, so a row that is wrongly refused ends the test and the later rows
        // do not run.
        HostOptions options = ParseHostArguments(c.arguments, c.environmentWindow);
        EXPECT_EQ(options.target, c.target) << label;
        EXPECT_EQ(options.windowId, c.windowId) << label;
        EXPECT_EQ(options.showFps, c.showFps) << label;
        EXPECT_FALSE(options.showHelp) << label;
    }
}

TEST(HostOptions, DisplayHelpAndVersion) {
    // The :7 is taken as the display's name and parsing goes on behind it, so the -help that
    // follows still counts.
    HostOptions options = ParseHostArguments({"--display", ":7", "-help"}, nullptr);
    EXPECT_EQ(options.displayName, ":7");
    EXPECT_TRUE(options.showHelp);
    // Help and version are separate flags; asking for one must not set the other.
    EXPECT_FALSE(options.showVersion);
    EXPECT_TRUE(ParseHostArguments({"-h"}, nullptr).showHelp);
    EXPECT_TRUE(ParseHostArguments({"--version"}, nullptr).showVersion);
    EXPECT_FALSE(ParseHostArguments({"--version"}, nullptr).showHelp);
}

TEST(HostOptions, FrameDelay) {
    struct DelayCase {
        std::vector<std::string> arguments;
        uint64_t microseconds;
    };
    // The upper limit of 10000000 is itself allowed; 10000001 is among the refused values in the
    // next test. Leading zeros are accepted, and the last -delay counts, so 5 followed by 007
    // gives 7.
    const DelayCase cases[] = {
        // Sixty frames a second unless told otherwise.
        {{}, 16667},
        {{"-delay", "30000"}, 30000},
        {{"--delay", "0"}, 0},
        {{"-delay", "10000000"}, 10000000},
        {{"-delay", "5", "-delay", "007"}, 7},
    };
    for (const DelayCase& c : cases) {
        // The label is the last argument, which is the delay that counts. back() must not be
        // called on an empty list, hence the separate text for the row without arguments.
        EXPECT_EQ(ParseHostArguments(c.arguments, nullptr).frameDelayMicroseconds, c.microseconds)
            << (c.arguments.empty() ? "(none)" : c.arguments.back());
    }
}

TEST(HostOptions, InvalidCommandLinesSayWhatIsWrong) {
    struct ErrorCase {
        std::vector<std::string> arguments;
        const char* environmentWindow;
        // Only a part of the message, so a row can check the reason without fixing the full
        // wording. Where an option is quoted, it appears as typed, with one dash or two.
        std::string messagePart;
    };
    // A window id must fit in 32 bits: 0xFFFFFFFF passes in the target table, while 0x100000000 is
    // refused here. The whole text must be a number, so a trailing space or letter is refused too.
    const ErrorCase cases[] = {
        {{"-window-id"}, nullptr, "-window-id needs a value"},
        {{"--display"}, nullptr, "--display needs a value"},
        {{"-window-id", "abc"}, nullptr, "\"abc\" is not a window id"},
        {{"-window-id", "0"}, nullptr, "\"0\" is not a window id"},
        {{"-window-id", "0x"}, nullptr, "\"0x\" is not a window id"},
        {{"-window-id", "-5"}, nullptr, "\"-5\" is not a window id"},
        {{"-window-id", "12 "}, nullptr, "\"12 \" is not a window id"},
        {{"-window-id", "0x100000000"}, nullptr, "is not a window id"},
        {{"-window-id", "99999999999999999999999"}, nullptr, "is not a window id"},
        {{"-window-id", "0x12g"}, nullptr, "is not a window id"},
        {{"-bogus"}, nullptr, "unknown option \"-bogus\""},
        {{"/s"}, nullptr, "unknown option \"/s\""},
        {{"fps"}, nullptr, "unknown option \"fps\""},
        {{"-"}, nullptr, "unknown option \"-\""},
        {{"-delay"}, nullptr, "-delay needs a value"},
        {{"-visual"}, nullptr, "-visual needs a value"},
        {{"-delay", "-5"}, nullptr, "\"-5\" is not a delay in microseconds"},
        {{"-delay", "1.5"}, nullptr, "is not a delay"},
        {{"-delay", ""}, nullptr, "is not a delay"},
        {{"-delay", "10000001"}, nullptr, "is not a delay"},
        {{"-delay", "99999999999999999999"}, nullptr, "is not a delay"},
        {{"-delay", "0x10"}, nullptr, "is not a delay"},
        {{"-nofps"}, nullptr, "unknown option \"-nofps\""},
        {{}, "window", "XSCREENSAVER_WINDOW: \"window\" is not a window id"},
        {{"-root"}, "0", "XSCREENSAVER_WINDOW"},
    };
    for (const ErrorCase& c : cases) {
        std::string label = c.arguments.empty() ? "(none)" : c.arguments[0];
        try {
            ParseHostArguments(c.arguments, c.environmentWindow);
            // Reached only if nothing was thrown. The failure is recorded without leaving the
            // loop, so the other rows are still checked.
            ADD_FAILURE() << label << " was accepted";
        } catch (const std::invalid_argument& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(c.messagePart), std::string::npos) << label << ": " << message;
            // The message must stay on a single line.
            EXPECT_EQ(message.find('\n'), std::string::npos) << label;
        }
    }
}
