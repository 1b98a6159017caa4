// What the display-mode guardian keeps from the run's messages and the server's controller
// changes decides what it restores when the run dies: the last desktop mode it was sent, unless
// the run said it put the mode back since, or the display was set to another mode after the
// run's switch.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "x11/DisplayModeGuardian.h"
#include "x11/ModeRecord.h"

namespace {

constexpr uint64_t kCrtc = 63;
constexpr uint64_t kDesktopMode = 0x4a;

x11::ModeRecord RecordSetting(uint64_t setMode, uint64_t setTime = 0) {
    x11::ModeRecord record;
    record.crtc = kCrtc;
    record.originalMode = kDesktopMode;
    record.outputs = {65};
    record.screenWidth = 1280;
    record.screenHeight = 1024;
    record.setMode = setMode;
    record.setTime = setTime;
    return record;
}

TEST(DisplayModeGuardian, KeepsTheLastRecordUntilTheRunSaysItRestored) {
    const std::string first = x11::FormatModeRecord(RecordSetting(0x51));
    const std::string second = x11::FormatModeRecord(RecordSetting(0x52));
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        uint64_t keptSetMode;  // 0: nothing kept
    };
    // clang-format off
    const Case kCases[] = {
        {"nothing sent", {}, 0},
        {"one switch", {first}, 0x51},
        {"two switches", {first, second}, 0x52},
        {"switched, then restored by the run", {first, "restored\n"}, 0},
        {"restored, then switched again", {first, "restored\n", second}, 0x52},
        {"a damaged line after a switch", {first, second.substr(0, 30) + "\n"}, 0x51},
        {"a word that is not restored", {first, "restore\n", "restored"}, 0x51},
    };
    // clang-format on
    for (const Case& c : kCases) {
        x11::GuardedSwitch kept;
        for (const std::string& line : c.lines) {
            kept = x11::AfterGuardianMessage(kept, line);
        }
        EXPECT_EQ(kept.record.has_value(), c.keptSetMode != 0) << c.what;
        if (kept.record && c.keptSetMode != 0) {
            EXPECT_EQ(kept.record->setMode, c.keptSetMode) << c.what;
            EXPECT_EQ(kept.record->originalMode, kDesktopMode) << c.what;
        }
        EXPECT_FALSE(kept.overridden) << c.what;
    }
}

// The run sends its record before the switch (no time yet) and again right after it (with the
// server's time); the guardian hears of every controller change in between and after. Only a
// change of the guarded controller to another mode once the switch is done is the user's.
TEST(DisplayModeGuardian, AChangeToAnotherModeAfterTheSwitchMakesTheModeTheUsers) {
    const std::string before = x11::FormatModeRecord(RecordSetting(0x51));
    const std::string after = x11::FormatModeRecord(RecordSetting(0x51, 774026));
    struct Step {
        const char* line;  // a message of the run, or null for a controller change
        uint64_t crtc;
        uint64_t mode;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        bool overridden;
    };
    const char* kBefore = before.c_str();
    const char* kAfter = after.c_str();
    // clang-format off
    const Case kCases[] = {
        {"the run's own switch", {{kBefore, 0, 0}, {nullptr, kCrtc, 0x51}, {kAfter, 0, 0}}, false},
        {"the switch's change heard only after its time",
         {{kBefore, 0, 0}, {kAfter, 0, 0}, {nullptr, kCrtc, 0x51}}, false},
        {"the user sets another mode", {{kAfter, 0, 0}, {nullptr, kCrtc, 0x4a}}, true},
        {"and then the saver's mode again",
         {{kAfter, 0, 0}, {nullptr, kCrtc, 0x4a}, {nullptr, kCrtc, 0x51}}, true},
        {"the controller turned off", {{kAfter, 0, 0}, {nullptr, kCrtc, 0}}, true},
        {"another monitor changes", {{kAfter, 0, 0}, {nullptr, kCrtc + 1, 0x4a}}, false},
        {"before the switch's time is known", {{kBefore, 0, 0}, {nullptr, kCrtc, 0x4a}}, false},
        {"nothing to guard", {{nullptr, kCrtc, 0x4a}}, false},
        {"a new switch after an override",
         {{kAfter, 0, 0}, {nullptr, kCrtc, 0x4a}, {kBefore, 0, 0}, {kAfter, 0, 0}}, false},
    };
    // clang-format on
    for (const Case& c : kCases) {
        x11::GuardedSwitch kept;
        for (const Step& step : c.steps) {
            kept = step.line != nullptr ? x11::AfterGuardianMessage(kept, step.line)
                                        : x11::AfterCrtcChange(kept, step.crtc, step.mode);
        }
        EXPECT_EQ(kept.overridden, c.overridden) << c.what;
    }
    // The run's word that it restored leaves nothing, overridden or not.
    x11::GuardedSwitch kept = x11::AfterGuardianMessage({}, after);
    kept = x11::AfterCrtcChange(kept, kCrtc, kDesktopMode);
    kept = x11::AfterGuardianMessage(kept, "restored\n");
    EXPECT_FALSE(kept.record.has_value());
    EXPECT_FALSE(kept.overridden);
}

}  // namespace
