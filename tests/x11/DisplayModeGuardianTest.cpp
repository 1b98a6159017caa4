// What the display-mode guardian keeps from the run's messages decides what it restores when the
// run dies: the last desktop mode it was sent, unless the run said it put the mode back since.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "x11/DisplayModeGuardian.h"
#include "x11/ModeRecord.h"

namespace {

platform::ModeRecord RecordSetting(uint64_t setMode) {
    platform::ModeRecord record;
    record.crtc = 63;
    record.originalMode = 0x4a;
    record.outputs = {65};
    record.screenWidth = 1280;
    record.screenHeight = 1024;
    record.setMode = setMode;
    return record;
}

TEST(DisplayModeGuardian, KeepsTheLastRecordUntilTheRunSaysItRestored) {
    const std::string first = platform::FormatModeRecord(RecordSetting(0x51));
    const std::string second = platform::FormatModeRecord(RecordSetting(0x52));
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
        std::optional<platform::ModeRecord> kept;
        for (const std::string& line : c.lines) {
            kept = platform::AfterGuardianMessage(kept, line);
        }
        EXPECT_EQ(kept.has_value(), c.keptSetMode != 0) << c.what;
        if (kept && c.keptSetMode != 0) {
            EXPECT_EQ(kept->setMode, c.keptSetMode) << c.what;
            EXPECT_EQ(kept->originalMode, 0x4au) << c.what;
        }
    }
}

}  // namespace
