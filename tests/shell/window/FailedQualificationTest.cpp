// A machine that misses a requirement: the report stays on the black full-screen window until
// input or the thirty-second timer closes it, and neither intro nor effect runs.

#include <gtest/gtest.h>
// After gtest: Xlib's macros would clash with its names.
#include <X11/Xutil.h>

#include <chrono>
#include <thread>

#include "tests/support/Process.h"
#include "tests/support/SaverProgramTest.h"
#include "tests/support/TempFolder.h"
#include "tests/support/XClient.h"

using namespace std::chrono_literals;
using testing_support::Process;
using testing_support::TempFolder;
using testing_support::XClient;

namespace {

// Counts pixels of one status line (16 pixels from y = 16 x line) between two x positions whose
// colour leans the way the pass colour (light blue) or the fail colour (light orange) does.
struct LineColours {
    int pass = 0;
    int fail = 0;
    int white = 0;
};

LineColours ColoursOfLine(XClient& x, Window window, int line, int fromX, int toX) {
    LineColours counts;
    XImage* image = XGetImage(x.display(), window, fromX, 16 * line, unsigned(toX - fromX), 16,
                              AllPlanes, ZPixmap);
    if (image == nullptr) {
        return counts;
    }
    for (int py = 0; py < 16; ++py) {
        for (int px = 0; px < toX - fromX; ++px) {
            unsigned long p = XGetPixel(image, px, py);
            int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
            if (r < 120 && g < 120 && b < 120) {
                continue;
            }
            if (r > b + 40) {
                ++counts.fail;
            } else if (b > r + 20) {
                ++counts.pass;
            } else if (r > 200 && g > 200 && b > 200) {
                ++counts.white;
            }
        }
    }
    XDestroyImage(image);
    return counts;
}

class FailedQualification : public testing_support::SaverProgramTest {
  protected:
    std::unique_ptr<Process> run;
    Window window = 0;

    // A driver without the multitexture extension fails the qualification.
    void SetUp() override {
        run = Start({"/s"}, {{"MESA_EXTENSION_OVERRIDE", "-GL_ARB_multitexture"}});
        window = x.WaitForFullScreenWindow(20s);
        ASSERT_NE(window, 0u) << run->StandardError();
        // The report appears once the one-second clock measurement and the checks are done.
        for (int i = 0; i < 100 && ColoursOfLine(x, window, 10, 16, 400).fail == 0; ++i) {
            std::this_thread::sleep_for(100ms);
        }
    }
};

}  // namespace

TEST_F(FailedQualification, ReportMarksTheMissingExtensionAndTheReason) {
    XWindowAttributes attributes = x.Attributes(window);
    Screen* screen = DefaultScreenOfDisplay(x.display());
    EXPECT_EQ(attributes.width, WidthOfScreen(screen));
    EXPECT_EQ(attributes.height, HeightOfScreen(screen));

    // Line 4: "CPU" in white, its figure in the pass colour.
    EXPECT_GT(ColoursOfLine(x, window, 4, 16, 60).white, 5);
    EXPECT_GT(ColoursOfLine(x, window, 4, 400, 500).pass, 5);
    // Line 8: the extension's name in white, "failed" in the fail colour; line 9 empty;
    // line 10: "Exception: You need a new Graphics Card!" in the fail colour.
    EXPECT_GT(ColoursOfLine(x, window, 8, 48, 300).white, 5);
    EXPECT_GT(ColoursOfLine(x, window, 8, 400, 480).fail, 5);
    LineColours empty = ColoursOfLine(x, window, 9, 0, 600);
    EXPECT_EQ(empty.fail + empty.pass + empty.white, 0);
    EXPECT_GT(ColoursOfLine(x, window, 10, 16, 300).fail, 20);
    // Nothing below the reason.
    LineColours below = ColoursOfLine(x, window, 11, 0, 600);
    EXPECT_EQ(below.fail + below.pass + below.white, 0);

    // The report survives being covered and uncovered.
    Window cover = x.CreateWindow(700, 300, 0x00FF00);
    std::this_thread::sleep_for(300ms);
    XDestroyWindow(x.display(), cover);
    XSync(x.display(), False);
    std::this_thread::sleep_for(500ms);
    EXPECT_GT(ColoursOfLine(x, window, 10, 16, 300).fail, 20);

    x.PressKey("space");
    EXPECT_EQ(run->WaitForExit(10s), 0) << run->StandardError();
    EXPECT_EQ(x.FindWindow("Quindle, "), 0u);
}

TEST_F(FailedQualification, TheStopTimerClosesItAfterThirtySeconds) {
    std::this_thread::sleep_for(25s);
    EXPECT_TRUE(run->Running());
    EXPECT_EQ(run->WaitForExit(15s), 0) << run->StandardError();
}
