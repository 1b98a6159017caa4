/*
 * Checks how display modes turn into list items with a parallel mode table, and how an item's
 * index leads back to its mode. Item 0 is the desktop resolution and has no mode, so item k
 * belongs to table entry k - 1. Modes reach the list either directly through BuildResolutionList
 * or from a scripted driver through FillResolutionList.
 */
#include "shell/window/ResolutionList.h"

#include <gtest/gtest.h>

namespace {

// Reports whatever modes a test puts in; Change refuses and RestoreDefault does nothing, so the
// real display is never touched.
struct ScriptedModes : x11::DisplayModeDriver {
    std::vector<DisplayMode> modes;
    std::vector<DisplayMode> Modes() override { return modes; }
    bool Change(const DisplayMode&) override { return false; }
    void RestoreDefault() override {}
};

TEST(ResolutionListTest, ItemTextShowsTheRateOnlyWhenKnown) {
    EXPECT_EQ(ModeItemText({1024, 768, 16, 85}), "1024x768x16  85Hz");
    EXPECT_EQ(ModeItemText({1024, 768, 16, 0}), "1024x768x16");
    EXPECT_EQ(ModeItemText({800, 600, 32, 1}), "800x600x32  1Hz");
    // The largest 32-bit values would come out as -1 if they were formatted as signed numbers.
    EXPECT_EQ(ModeItemText({4294967295u, 0, 24, 4294967295u}), "4294967295x0x24  4294967295Hz");
}

TEST(ResolutionListTest, ListsModesOf601To1600PixelsAndMoreThan8Bits) {
    struct Case {
        DisplayMode mode;
        bool listed;
    };
    const Case cases[] = {
        {{600, 480, 32, 60}, false},   {{601, 480, 32, 60}, true},    {{1600, 1200, 32, 60}, true},
        {{1601, 1200, 32, 60}, false}, {{4096, 2160, 32, 60}, false}, {{0, 0, 32, 0}, false},
        {{800, 600, 8, 60}, false},    {{800, 600, 4, 60}, false},    {{800, 600, 9, 60}, true},
        {{800, 0, 16, 0}, true},  // the height is not examined
    };
    for (const Case& c : cases) {
        ResolutionList list = BuildResolutionList({c.mode});
        // The desktop item is there in either case, so a listed mode makes two items and a
        // rejected one leaves one.
        EXPECT_EQ(list.items.size(), c.listed ? 2u : 1u) << ModeItemText(c.mode);
    }
}

TEST(ResolutionListTest, ItemsAndTableStayParallelInReportedOrder) {
    ScriptedModes driver;
    // The driver's ids go with the modes: the two 85 Hz modes differ only there.
    driver.modes = {{1024, 768, 16, 85, 71}, {640, 480, 8, 60, 72},    {1280, 1024, 32, 0, 73},
                    {1024, 768, 16, 85, 74}, {1920, 1080, 32, 60, 75}, {800, 600, 32, 1, 76}};
    // Two of the six modes drop out, 640x480 for its 8 bits and 1920x1080 for its width, which
    // leaves ids 71, 73, 74 and 76 in that order.
    ResolutionList list = FillResolutionList(driver);
    ASSERT_EQ(list.items, StringList({"desktop resolution", "1024x768x16  85Hz", "1280x1024x32",
                                      "1024x768x16  85Hz", "800x600x32  1Hz"}));
    const DisplayMode expected[] = {
        {1024, 768, 16, 85}, {1280, 1024, 32, 0}, {1024, 768, 16, 85}, {800, 600, 32, 1}};
    const uint64_t expectedIds[] = {71, 73, 74, 76};
    for (size_t k = 1; k < list.items.size(); ++k) {
        EXPECT_EQ(list.modeTable[k - 1], expected[k - 1]) << k;
        // The expected modes carry no id and still compare equal, so the ids need a check of their
        // own; without it, swapping the two 85 Hz modes would go unnoticed.
        EXPECT_EQ(list.modeTable[k - 1].id, expectedIds[k - 1]) << k;
        EXPECT_EQ(RequestedDisplayMode(int(k), list.modeTable, int(list.items.size())).id,
                  expectedIds[k - 1])
            << k;
    }
    // The four listed modes fill entries 0 to 3; the rest of the table must stay at the default
    // value.
    for (size_t n = 4; n < list.modeTable.size(); ++n) {
        ASSERT_EQ(list.modeTable[n], DisplayMode{}) << n;
    }
}

TEST(ResolutionListTest, NoListableModeLeavesOnlyTheDesktop) {
    ScriptedModes driver;
    EXPECT_EQ(FillResolutionList(driver).items, StringList({"desktop resolution"}));
    driver.modes = {{640, 480, 8, 60}, {2560, 1440, 32, 60}};
    EXPECT_EQ(FillResolutionList(driver).items, StringList({"desktop resolution"}));
}

TEST(ResolutionListTest, ModesBeyondTheTableGetNoItem) {
    std::vector<DisplayMode> modes;
    for (uint32_t i = 0; i < 600; ++i) {
        // Widths run from 601 to 1200, so all 600 of these modes qualify and only the table's room
        // can stop them. The last one kept has i = 499, hence width 601 + 499 = 1100.
        modes.push_back({601 + i, 480, 32, i});
        modes.push_back({2000, 480, 32, i});  // never listed, never counted
    }
    ResolutionList list = BuildResolutionList(modes);
    ASSERT_EQ(list.items.size(), 501u);
    EXPECT_EQ(list.modeTable[499], (DisplayMode{1100, 480, 32, 499}));
    for (size_t k = 1; k < list.items.size(); ++k) {
        ASSERT_EQ(list.items[k], ModeItemText(list.modeTable[k - 1])) << k;
    }
}

TEST(ResolutionListTest, RequestedModeIsTheEntryBehindTheSelectedItem) {
    ResolutionList list =
        BuildResolutionList({{800, 600, 16, 60}, {1024, 768, 32, 75}, {1280, 1024, 32, 0}});
    // Three modes and the desktop make 4 items, so index 3 is the last valid one and 4 lies just
    // past the end.
    const int items = static_cast<int>(list.items.size());
    struct Case {
        int index;
        DisplayMode mode;
    };
    const Case cases[] = {
        {0, {}}, {-1, {}}, {-7, {}}, {1, {800, 600, 16, 60}}, {3, {1280, 1024, 32, 0}},
        {4, {}}, {99, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RequestedDisplayMode(c.index, list.modeTable, items), c.mode) << c.index;
    }

    // A full table: the last item still has its entry, nothing lies beyond it.
    ResolutionList full = BuildResolutionList(std::vector<DisplayMode>(600, {1024, 768, 32, 60}));
    EXPECT_EQ(RequestedDisplayMode(500, full.modeTable, 501), (DisplayMode{1024, 768, 32, 60}));
    // The item count is deliberately far too large: index 501 would mean entry 500, so here the
    // table's own size has to be the limit.
    EXPECT_EQ(RequestedDisplayMode(501, full.modeTable, 9999), DisplayMode{});
}

}  // namespace
