// GoogleTest goes first: the X headers define macros that clash with its names.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/GlView.h"
#include "x11/DisplayModes.h"
#include "x11/XDisplay.h"

namespace {

// Any server: the mode the screen runs in is listed, at the root window's size and with the
// bits per pixel of its pixmaps. Real switches are tested on the Xorg dummy server.
TEST(XrandrDisplayModes, ListsTheModeTheScreenRunsIn) {
    ASSERT_TRUE(testing_support::HaveDisplay()) << "this test needs X";
    Display* display = x11::XDisplay();
    const int screen = DefaultScreen(display);
    auto driver = x11::OpenXrandrDisplayModes();
    const std::vector<DisplayMode> modes = driver->Modes();
    ASSERT_FALSE(modes.empty());
    bool found = false;
    for (const DisplayMode& mode : modes) {
        EXPECT_EQ(mode.bitsPerPixel, DefaultDepth(display, screen) == 24 ? 32u : 16u);
        found = found || (int(mode.width) == DisplayWidth(display, screen) &&
                          int(mode.height) == DisplayHeight(display, screen));
    }
    EXPECT_TRUE(found);

    // Switching to the mode already set works; restoring puts the same one back.
    EXPECT_TRUE(driver->Change(modes.front()));
    driver->RestoreDefault();
    EXPECT_EQ(driver->Modes(), modes);
}

}  // namespace
