/*
 * Follows a command line from argv to a run mode and an instance lock. LoweredFirstArgument
 * reduces argv to one lowercase string, which ModeFor and InstanceLockName then search
 * independently, so their answers need not match. The remaining tests pin down what absent
 * arguments read as and how strictly the preview window's number is parsed.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "shell/window/CommandLine.h"

namespace {

struct Case {
    // Holds no terminating null pointer, so the count passed along with it is the only bound.
    std::vector<const char*> argv;
    RunMode mode;
    const char* lock;
};

std::string Describe(const Case& c) {
    std::string text;
    for (const char* arg : c.argv) {
        // The brackets keep an empty argument visible: "ondrelle" and "" give [ondrelle][].
        text += std::string("[") + arg + "]";
    }
    return text;
}

}  // namespace

TEST(CommandLine, ModeAndLockAreSeparateSubstringSearches) {
    // The rows also fix the precedence, wherever the switches stand in the string: /s beats /p and
    // /c, and /p beats /c. So "/c/s" is Saver although /c comes first.
    const Case cases[] = {
        {{"ondrelle"}, RunMode::Quit, "QUINDLE_OTHER_MUTEX"},
        {{"ondrelle", "/s"}, RunMode::Saver, "QUINDLE_OTHER_MUTEX"},
        {{"ondrelle", "/S"}, RunMode::Saver, "QUINDLE_OTHER_MUTEX"},
        {{"ondrelle", "/p", "1234"}, RunMode::Preview, "QUINDLE_PREVIEW_MUTEX"},
        {{"ondrelle", "/P", "1234"}, RunMode::Preview, "QUINDLE_PREVIEW_MUTEX"},
        {{"ondrelle", "x/px"}, RunMode::Preview, "QUINDLE_PREVIEW_MUTEX"},
        {{"ondrelle", "/c"}, RunMode::Settings, "QUINDLE_OTHER_MUTEX"},
        {{"ondrelle", "/c:1234"}, RunMode::Settings, "QUINDLE_OTHER_MUTEX"},
        {{"ondrelle", "-s"}, RunMode::Quit, "QUINDLE_OTHER_MUTEX"},
        {{"ondrelle", "/a"}, RunMode::Quit, "QUINDLE_OTHER_MUTEX"},
        {{"ondrelle", ""}, RunMode::Quit, "QUINDLE_OTHER_MUTEX"},
        // Saver mode wins, yet the lock is the preview's.
        {{"ondrelle", "/s/p"}, RunMode::Saver, "QUINDLE_PREVIEW_MUTEX"},
        {{"ondrelle", "/p/c"}, RunMode::Preview, "QUINDLE_PREVIEW_MUTEX"},
        {{"ondrelle", "/c/s"}, RunMode::Saver, "QUINDLE_OTHER_MUTEX"},
        // Only the first argument counts.
        {{"ondrelle", "/c", "/s"}, RunMode::Settings, "QUINDLE_OTHER_MUTEX"},
        {{"ondrelle", "a b /S"}, RunMode::Saver, "QUINDLE_OTHER_MUTEX"},
    };
    for (const Case& c : cases) {
        std::string first = LoweredFirstArgument(int(c.argv.size()), c.argv.data());
        EXPECT_EQ(ModeFor(first), c.mode) << Describe(c);
        EXPECT_STREQ(InstanceLockName(first), c.lock) << Describe(c);
    }
}

TEST(CommandLine, MissingArgumentsReadAsEmpty) {
    const char* argv[] = {"ondrelle"};
    EXPECT_EQ(LoweredFirstArgument(1, argv), "");
    EXPECT_EQ(SecondArgument(1, argv), "");
    // With a count of zero the pointer may be null, so the count has to be checked before argv is
    // read.
    EXPECT_EQ(LoweredFirstArgument(0, nullptr), "");
}

TEST(CommandLine, PreviewHandleIsADecimal32BitInteger) {
    // A long can be wider than 32 bits, so the parser itself must enforce the limits: 2147483647
    // passes and 2147483648 throws. A leading blank or plus sign is accepted, a trailing blank is
    // not.
    const struct {
        const char* text;
        long value;
    } valid[] = {{"1234", 1234},
                 {"0", 0},
                 {"-5", -5},
                 {"+7", 7},
                 {" 42", 42},
                 {"2147483647", 2147483647},
                 {"-2147483648", -2147483648L}};
    for (const auto& c : valid) {
        EXPECT_EQ(ParsePreviewHandle(c.text), c.value) << c.text;
    }
    const char* invalid[] = {"",  "abc", "12a",        "0x1f",        "1.5",
                             "-", "12 ", "2147483648", "-2147483649", "99999999999999999999999"};
    for (const char* text : invalid) {
        try {
            ParsePreviewHandle(text);
            // Reached only when nothing was thrown; it does not stop the loop, so the remaining
            // texts are still tried.
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()),
                      "'" + std::string(text) + "' is not a valid integer value");
        }
    }
}
