// GoogleTest goes first: the X headers define macros that clash with its names.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "ScriptedDisplayModes.h"
#include "shell/qualification/DisplayModeSelection.h"
#include "tests/support/GlView.h"

namespace {

using gfxtest::ScriptedDisplayModes;
using testing_support::TestWindow;

// Width, height, depth and rate. The tests expect positions in this list, so a mode inserted or
// moved changes their indexes. Several entries share a size on purpose, to show which one wins.
const std::vector<DisplayMode> kModes = {
    {640, 480, 32, 60},  {1024, 768, 32, 60}, {1024, 768, 16, 60}, {1024, 768, 16, 85},
    {1024, 768, 16, 75}, {800, 600, 16, 72},  {800, 600, 16, 60},  {1280, 1024, 32, 0},
};

// Pass 1 is a match in all four values, pass 2 in size and depth, pass 3 in size alone. Index -1
// with pass 0 means that nothing matched.
struct FindCase {
    const char* name;
    DisplayMode requested;
    int index;
    int pass;
};

class FindDisplayModeTest : public testing::TestWithParam<FindCase> {};

// A looser pass takes the first entry that fits, not the nearest. 800x600x32x60 has no match in
// depth, so pass 3 takes entry 5 at 72 Hz although entry 6 has the requested 60.
TEST_P(FindDisplayModeTest, FirstListedMatchOfTheFirstPassThatMatches) {
    const FindCase& c = GetParam();
    DisplayModeMatch match = FindDisplayMode(kModes, c.requested);
    EXPECT_EQ(match.index, c.index);
    EXPECT_EQ(match.pass, c.pass);
}

INSTANTIATE_TEST_SUITE_P(Cases, FindDisplayModeTest,
                         testing::Values(FindCase{"Exact", {1024, 768, 16, 75}, 4, 1},
                                         FindCase{"OtherRate", {1024, 768, 16, 70}, 2, 2},
                                         FindCase{"OtherDepth", {800, 600, 32, 60}, 5, 3},
                                         FindCase{"UnreportedRate", {1280, 1024, 32, 0}, 7, 1},
                                         FindCase{"NotListed", {1600, 1200, 32, 60}, -1, 0},
                                         FindCase{"Desktop", {0, 0, 0, 0}, -1, 0}),
                         [](const testing::TestParamInfo<FindCase>& info) {
                             // The name becomes part of the test's name, where GoogleTest allows
                             // only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// Two modes that read the same (60.00 and 59.94 Hz both round to 60): the driver's id picks the
// one behind the chosen item while the display still lists it; without it the values decide.
TEST(FindDisplayModeById, TheIdPicksAmongModesThatReadTheSame) {
    // The fifth value is the driver's id. Entries 1 and 2 differ in nothing else.
    const std::vector<DisplayMode> twins = {
        {800, 600, 32, 60, 5}, {1024, 768, 32, 60, 7}, {1024, 768, 32, 60, 9}};
    struct Case {
        DisplayMode requested;
        int index;
        int pass;
    };
    // In the last case no entry has 75 Hz, so pass 2 takes entry 1, the first of that size and
    // depth, even though id 9 belongs to entry 2.
    const Case cases[] = {
        {{1024, 768, 32, 60, 9}, 2, 1},  {{1024, 768, 32, 60, 7}, 1, 1},
        {{1024, 768, 32, 60, 0}, 1, 1},   // no id: the first that reads the same
        {{1024, 768, 32, 60, 42}, 1, 1},  // an id the display no longer has
        {{1024, 768, 32, 75, 9}, 1, 2},   // an id whose values differ is not that mode
    };
    for (const Case& c : cases) {
        const DisplayModeMatch match = FindDisplayMode(twins, c.requested);
        EXPECT_EQ(match.index, c.index) << "id " << c.requested.id;
        EXPECT_EQ(match.pass, c.pass) << "id " << c.requested.id;
    }
}

// Pairs a real X window with a scripted driver, so resizing is tested for real while mode changes
// are only recorded in driver.changes.
class SetDisplayModeTest : public testing::Test {
  protected:
    // A failed assertion here keeps the test's body from running.
    void SetUp() override { ASSERT_TRUE(testing_support::HaveDisplay()) << "these tests need X"; }

    // The callback stands for the processing of pending messages. It counts its calls and notes
    // the window's size at that moment, which shows whether the resize came first.
    std::string Set(const DisplayMode& requested) {
        return SetDisplayMode(requested, driver, window, [this] {
            ++pendingProcessed;
            sizeWhenProcessing = {window.ClientWidth(), window.ClientHeight()};
        });
    }

    ScriptedDisplayModes driver{kModes};
    // Starts at a size that none of the successful changes below ask for, so an unchanged window
    // can be told from a resized one.
    TestWindow window{1280, 1024};
    int pendingProcessed = 0;
    std::pair<int, int> sizeWhenProcessing;
};

TEST_F(SetDisplayModeTest, AnExactMatchIsSetAndTheWindowResized) {
    EXPECT_EQ(Set({1024, 768, 16, 75}), "Resolution set to 1024x768x16x75");
    ASSERT_EQ(driver.changes.size(), 1u);
    EXPECT_EQ(driver.changes[0], (DisplayMode{1024, 768, 16, 75}));
    EXPECT_EQ(window.ClientWidth(), 1024);
    EXPECT_EQ(window.ClientHeight(), 768);
    EXPECT_EQ(pendingProcessed, 1);
    EXPECT_EQ(sizeWhenProcessing, std::make_pair(1024, 768));
}

// 70 Hz is not listed, so pass 2 sets the 60 Hz entry; 800x600 has no 32-bit entry, so pass 3 sets
// the first one, 16 bits at 72 Hz. The line must name these values and not the requested ones.
TEST_F(SetDisplayModeTest, TheLineShowsTheModeAsSetWithTheDriversRateAndDepth) {
    EXPECT_EQ(Set({1024, 768, 16, 70}), "Resolution set to 1024x768x16x60");
    EXPECT_EQ(driver.changes.at(0), (DisplayMode{1024, 768, 16, 60}));
    EXPECT_EQ(Set({800, 600, 32, 60}), "Resolution set to 800x600x16x72");
    EXPECT_EQ(driver.changes.at(1), (DisplayMode{800, 600, 16, 72}));
    EXPECT_EQ(window.ClientWidth(), 800);
    EXPECT_EQ(window.ClientHeight(), 600);
}

// All zeros ask for no change, yet pending messages are still processed once.
TEST_F(SetDisplayModeTest, TheDesktopModeChangesNothing) {
    EXPECT_EQ(Set({0, 0, 0, 0}), "Using desktop resolution");
    EXPECT_TRUE(driver.changes.empty());
    EXPECT_EQ(window.ClientWidth(), 1280);
    EXPECT_EQ(window.ClientHeight(), 1024);
    EXPECT_EQ(pendingProcessed, 1);
}

// The search fails before the driver is asked, so no change is recorded.
TEST_F(SetDisplayModeTest, AnUnlistedSizeIsReportedWithoutTouchingTheDisplay) {
    try {
        Set({1600, 1200, 32, 60});
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Selected resolution not found!");
    }
    EXPECT_TRUE(driver.changes.empty());
    EXPECT_EQ(window.ClientWidth(), 1280);
}

// This mode is listed, so the error comes from the driver. It is thrown before the resize and
// before pending messages are processed.
TEST_F(SetDisplayModeTest, ARefusedChangeIsReportedAndTheWindowKeepsItsSize) {
    driver.refuse = true;
    try {
        Set({1024, 768, 32, 60});
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Change resolution failed!");
    }
    EXPECT_EQ(window.ClientWidth(), 1280);
    EXPECT_EQ(window.ClientHeight(), 1024);
    EXPECT_EQ(pendingProcessed, 0);
}

}  // namespace
