// A machine that misses a requirement: the report stays on the black full-screen window until
// input or the thirty-second stop timer closes it, and neither intro nor effect runs.

#include <gtest/gtest.h>
// After gtest: Xlib's macros would clash with its names.
#include <X11/Xutil.h>

#include <chrono>
#include <thread>

#include "fltk/Application.h"
#include "shell/window/MainWindow.h"
#include "tests/support/Files.h"
#include "tests/support/GlView.h"
#include "tests/support/Process.h"
#include "tests/support/SaverProgramTest.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestModule.h"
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

namespace {

// A module whose requirements no driver meets.
class UnqualifiedModule : public shell_test::TestModule {
  public:
    void DefaultRequirements(HardwareRequirements& requirements) const override {
        TestModule::DefaultRequirements(requirements);
        requirements.requiredExtensions.push_back("GL_QUINDLE_no_driver_has_this");
    }
};

// The saver's window in this process, on an application clock that the test steps.
class StopTimer : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testing_support::HaveDisplay()) << "these tests need X";
        module.calls = &calls;
        const char* const argv[] = {"ondrelle", "/s"};
        form = std::make_unique<MainWindow>(application, module, 2, argv);
        ASSERT_FALSE(module.saverCreated) << "the qualification passed";
    }

    // One turn of the application's loop; false once the window has closed.
    bool Turn() {
        return application.Turn([this] { return form->IsOpen(); }, [this] { form->Close(); });
    }

    testing_support::TempFolder folder;
    testing_support::ScopedEnv settingsDir{"QUINDLE_SETTINGS_DIR", folder.path()};
    uint64_t now = 5'000'000;
    std::vector<std::string> calls;
    UnqualifiedModule module;
    fltk::Application application{[this] { return now; }};
    std::unique_ptr<MainWindow> form;
};

}  // namespace

TEST_F(StopTimer, ClosesTheReportThirtySecondsAfterItShows) {
    // However often the loop turns, the report stays while the clock stands still.
    for (int turn = 0; turn < 5; ++turn) {
        ASSERT_TRUE(Turn());
    }
    now += 30'000'000 - 1;
    ASSERT_TRUE(Turn());
    EXPECT_TRUE(form->IsOpen());
    now += 1;
    for (int turn = 0; turn < 3 && Turn(); ++turn) {
    }
    EXPECT_FALSE(form->IsOpen());
    // Neither intro nor effect ran meanwhile.
    EXPECT_EQ(calls, std::vector<std::string>{});
}
