// The host's command line and environment.

#include <gtest/gtest.h>

#include <stdexcept>

#include "shell/host/HostOptions.h"

using Target = HostOptions::Target;

namespace {

// Table-driven checks of ParseHostArguments, which turns an argument list and the window
// variable's value into a HostOptions or throws std::invalid_argument. Accepted command lines run
// through one loop that compares target, window id and the fps flag with the row; rejected ones
// run through another that looks for a piece of the exception's message. The variable's value is
// passed in as a parameter, so the rows do not depend on the process environment.
struct ParseCase {
    std::vector<std::string> arguments;
    const char* environmentWindow;
    Target target;
    unsigned long windowId;
    bool showFps;
};

}  // namespace

TEST(HostOptions, TargetsFromArgumentsAndEnvironment) {
    // Window ids are read as decimal or, after 0x or 0X, as hexadecimal: 0XFF gives 255. The
    // largest id here, 4294967295, is 0xFFFFFFFF, the top of 32 bits. Rows that end without a
    // given window expect id 0.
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
    };
    for (const ParseCase& c : cases) {
        std::string label;
        for (const std::string& a : c.arguments) {
            label += a + " ";
        }
        // Null stands for an unset variable; appending a null pointer to a std::string is
        // undefined, so it gets a text of its own.
        label += c.environmentWindow ? std::string("env=") + c.environmentWindow : "no env";
        HostOptions options = ParseHostArguments(c.arguments, c.environmentWindow);
        EXPECT_EQ(options.target, c.target) << label;
        EXPECT_EQ(options.windowId, c.windowId) << label;
        EXPECT_EQ(options.showFps, c.showFps) << label;
        EXPECT_FALSE(options.showHelp) << label;
    }
}

TEST(HostOptions, DisplayAndHelp) {
    HostOptions options = ParseHostArguments({"--display", ":7", "-help"}, nullptr);
    EXPECT_EQ(options.displayName, ":7");
    EXPECT_TRUE(options.showHelp);
    EXPECT_TRUE(ParseHostArguments({"-h"}, nullptr).showHelp);
}

TEST(HostOptions, InvalidCommandLinesSayWhatIsWrong) {
    struct ErrorCase {
        std::vector<std::string> arguments;
        const char* environmentWindow;
        std::string messagePart;
    };
    // The whole value has to be a number in range, so a trailing space or the g in 0x12g is
    // refused. 0x100000000 is one past the highest id, and the long run of nines overflows even 64
    // bits. In the last row -root does not keep a bad variable from being reported.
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
        {{"-root", "-window-id", "5"}, nullptr, "cannot be used together"},
        {{}, "window", "XSCREENSAVER_WINDOW: \"window\" is not a window id"},
        {{"-root"}, "0", "XSCREENSAVER_WINDOW"},
    };
    for (const ErrorCase& c : cases) {
        std::string label = c.arguments.empty() ? "(none)" : c.arguments[0];
        try {
            ParseHostArguments(c.arguments, c.environmentWindow);
            // Reached only when the parser returns normally; it records the failure and lets the
            // remaining rows run.
            ADD_FAILURE() << label << " was accepted";
        } catch (const std::invalid_argument& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(c.messagePart), std::string::npos) << label << ": " << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << label;
        }
    }
}
