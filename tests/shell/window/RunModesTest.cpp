// Whole-process runs of the saver binary on the test X server.

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <signal.h>

#include <chrono>
#include <regex>
#include <thread>

#include "assets/pictures/EmbeddedPictures.h"
#include "tests/support/Process.h"
#include "tests/support/SaverProgramTest.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ThemeIcon.h"
#include "tests/support/XClient.h"

using namespace std::chrono_literals;
using testing_support::IconDifferenceFromTheme;
using testing_support::Process;
using testing_support::TempFolder;
using testing_support::XClient;

namespace {

class RunModes : public testing_support::SaverProgramTest {
  protected:
    void Pause(std::chrono::milliseconds time = 100ms) { std::this_thread::sleep_for(time); }
};

}  // namespace

TEST_F(RunModes, CommandLinesWithoutASwitchEndAtOnce) {
    for (std::vector<std::string> args :
         {std::vector<std::string>{}, {"-s"}, {"/a"}, {"s"}, {"/x", "/s"}}) {
        auto run = Start(args);
        EXPECT_EQ(run->WaitForExit(10s), 0) << (args.empty() ? "(none)" : args[0]);
        EXPECT_EQ(run->StandardError(), "");
    }
}

TEST_F(RunModes, HelpAndVersionAreAnsweredAndNothingElseBesidesTheSwitches) {
    struct InfoCase {
        std::string argument;
        std::string output;  // a regular expression for the whole standard output
    };
    const InfoCase cases[] = {
        {"--help", "usage: ondrelle /s \\| /p ID \\| /c\n(.*\n)+"},
        {"--version", "ondrelle \\(Quindle\\) [0-9]+\\.[0-9]+(\\.[0-9]+)?\n"},
        // Only the exact words: everything else still ends at once, silently.
        {"--HELP", ""},
        {"-help", ""},
        {"--help=all", ""},
        {"--versions", ""},
        {"-version", ""},
    };
    for (const InfoCase& c : cases) {
        const std::string output = testing_support::ReadCommand(
            "XDG_RUNTIME_DIR='" + runtime.path() + "' '" + SaverPath() + "' '" + c.argument +
            "' 2>&1; echo \"status $?\"");
        EXPECT_TRUE(std::regex_match(output, std::regex(c.output + "status 0\n")))
            << c.argument << ": " << output;
    }
}

TEST_F(RunModes, NoDisplayIsOneClearLineAndExitZero) {
    auto env = Environment();
    env["DISPLAY"] = "";
    Process run({SaverPath(), "/c"}, env);
    ASSERT_EQ(run.WaitForExit(10s), 0);
    std::string error = run.StandardError();
    EXPECT_NE(error.find("X display"), std::string::npos) << error;
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
}

TEST_F(RunModes, SettingsWindowHasTheModulesCaptionAndHeight) {
    auto run = Start({"/c"});
    Window window = x.WaitForWindow("Ondrelle Screensaver Settings", 10s);
    ASSERT_NE(window, 0u) << run->StandardError();
    XWindowAttributes attributes = x.Attributes(window);
    EXPECT_EQ(attributes.width, 280);
    EXPECT_EQ(attributes.height, 180);
    // Our own class and icon for window managers and task bars: the icon the desktop's menus
    // show. The toolkit picks the sizes it hands on from the ones it is given.
    EXPECT_EQ(x.ClassOf(window), "ondrelle/Ondrelle");
    EXPECT_NE(x.IconSizes(window).find("32x32"), std::string::npos) << x.IconSizes(window);
    EXPECT_EQ(IconDifferenceFromTheme(x, window, QUINDLE_ICON_THEME_DIR), "");
    // A dialog to the window manager: a small frame and no task-bar entry of its own.
    EXPECT_EQ(x.WindowType(window), "_NET_WM_WINDOW_TYPE_DIALOG");
    // Input does not close the settings window.
    x.PressKey("space");
    x.Click();
    Pause(300ms);
    EXPECT_TRUE(run->Running());
    run->Signal(SIGTERM);
    EXPECT_EQ(run->WaitForExit(10s), 0);
}

TEST_F(RunModes, SecondInstanceOfAKindEndsSilentlyWhileAPreviewStartsBesideIt) {
    auto settingsRun = Start({"/c"});
    ASSERT_NE(x.WaitForWindow("Ondrelle Screensaver Settings", 10s), 0u);

    auto saverRun = Start({"/s"});
    EXPECT_EQ(saverRun->WaitForExit(10s), 0);
    EXPECT_EQ(saverRun->StandardError(), "");
    EXPECT_EQ(x.FindWindow("Quindle"), 0u);

    Window host = x.CreateWindow(200, 150, 0x000080);
    auto preview = Start({"/p", std::to_string(host)});
    Pause(1500ms);
    EXPECT_TRUE(preview->Running()) << preview->StandardError();

    auto secondPreview = Start({"/P", std::to_string(host)});
    EXPECT_EQ(secondPreview->WaitForExit(10s), 0);

    XDestroyWindow(x.display(), host);
    XSync(x.display(), False);
    EXPECT_EQ(preview->WaitForExit(10s), 0);
    settingsRun->Signal(SIGTERM);
    EXPECT_EQ(settingsRun->WaitForExit(10s), 0);
}

TEST_F(RunModes, PreviewPaintsTheLogoAtFiveTwentyOfTheGivenWindow) {
    const unsigned long background = 0x204060;
    Window host = x.CreateWindow(200, 150, background);
    auto run = Start({"/p", std::to_string(host)});
    const Bitmap& logo = PreviewLogoPicture();
    ASSERT_EQ(logo.width, 140);
    ASSERT_EQ(logo.height, 70);

    // Wait until the picture is there, then compare it pixel for pixel at a few places.
    auto expected = [&](int px, int py) {
        const uint8_t* p = logo.Pixel(px, py);
        return (unsigned long)(p[0]) << 16 | (unsigned long)(p[1]) << 8 | p[2];
    };
    for (int i = 0; i < 100 && x.PixelAt(host, 5, 20) != expected(0, 0); ++i) {
        Pause();
    }
    for (auto [px, py] : {std::pair{0, 0}, {139, 69}, {70, 35}, {20, 50}, {100, 10}}) {
        EXPECT_EQ(x.PixelAt(host, 5 + px, 20 + py), expected(px, py)) << px << "," << py;
    }
    // Outside the picture the window keeps its own background.
    EXPECT_EQ(x.PixelAt(host, 4, 19), background);
    EXPECT_EQ(x.PixelAt(host, 145, 90), background);
    EXPECT_EQ(x.FindWindow("Settings"), 0u);

    run->Signal(SIGTERM);
    EXPECT_EQ(run->WaitForExit(10s), 0);
    XDestroyWindow(x.display(), host);
}

TEST_F(RunModes, PreviewWithoutAUsableWindowSaysSoAndEnds) {
    Window dead = x.CreateWindow(10, 10, 0);
    XDestroyWindow(x.display(), dead);
    XSync(x.display(), False);
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"/p"}, "'' is not a valid integer value"},
        {{"/p", "abc"}, "'abc' is not a valid integer value"},
        {{"/p", "99999999999"}, "'99999999999' is not a valid integer value"},
        {{"/p", "0"}, "does not exist"},
        {{"/p", "-5"}, "does not exist"},
        {{"/p", std::to_string(dead)}, "does not exist"},
    };
    for (const auto& c : cases) {
        auto run = Start(c.args);
        EXPECT_EQ(run->WaitForExit(10s), 0) << c.message;
        EXPECT_NE(run->StandardError().find(c.message), std::string::npos) << run->StandardError();
    }
}

// No one watches a preview start: an error box would wait for a click while the run holds the
// preview lock, and every later preview would end silently.
TEST_F(RunModes, APreviewIntoAGoneWindowEndsWithoutABoxAndTheNextPreviewPaints) {
    Window dead = x.CreateWindow(10, 10, 0);
    XDestroyWindow(x.display(), dead);
    XSync(x.display(), False);
    auto env = Environment();
    env.erase("QUINDLE_MESSAGE_TIMEOUT_MS");  // a box would stay up
    Process gone({SaverPath(), "/p", std::to_string(dead)}, env);
    EXPECT_EQ(gone.WaitForExit(10s), 0) << "the run waits";
    EXPECT_NE(gone.StandardError().find("does not exist"), std::string::npos)
        << gone.StandardError();

    const unsigned long background = 0x204060;
    Window host = x.CreateWindow(200, 150, background);
    Process live({SaverPath(), "/p", std::to_string(host)}, env);
    const uint8_t* corner = PreviewLogoPicture().Pixel(0, 0);
    const unsigned long logo = (unsigned long)(corner[0]) << 16 | corner[1] << 8 | corner[2];
    for (int i = 0; i < 100 && x.PixelAt(host, 5, 20) != logo; ++i) {
        Pause();
    }
    EXPECT_EQ(x.PixelAt(host, 5, 20), logo) << live.StandardError();
    live.Signal(SIGTERM);
    EXPECT_EQ(live.WaitForExit(10s), 0);
    XDestroyWindow(x.display(), host);
}

// Tells programs started while it lives that a window manager following the desktop's window
// conventions runs (the test server has none), so the toolkit gives a full-screen window to the
// manager instead of placing it itself, with its icon.
class StandInWindowManager {
  public:
    explicit StandInWindowManager(Display* display)
        : display_(display),
          check_(XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0)) {
        const Atom property = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
        for (Window target : {DefaultRootWindow(display_), check_}) {
            XChangeProperty(display_, target, property, XA_WINDOW, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&check_), 1);
        }
        XSync(display_, False);
    }
    ~StandInWindowManager() {
        XDeleteProperty(display_, DefaultRootWindow(display_),
                        XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False));
        XDestroyWindow(display_, check_);
        XSync(display_, False);
    }
    StandInWindowManager(const StandInWindowManager&) = delete;
    StandInWindowManager& operator=(const StandInWindowManager&) = delete;

  private:
    Display* display_;
    Window check_;
};

TEST_F(RunModes, UnderAWindowManagerTheSaverShowsTheIconOfTheDesktopsMenus) {
    StandInWindowManager manager(x.display());
    auto run = Start({"/s"});
    Window window = x.WaitForWindow("Quindle, ", 30s);
    ASSERT_NE(window, 0u) << run->StandardError();
    EXPECT_FALSE(x.Attributes(window).override_redirect);
    EXPECT_NE(x.IconSizes(window).find("32x32"), std::string::npos) << x.IconSizes(window);
    EXPECT_EQ(IconDifferenceFromTheme(x, window, QUINDLE_ICON_THEME_DIR), "");
    run->Signal(SIGTERM);
    EXPECT_EQ(run->WaitForExit(10s), 0);
}

class SaverRun : public RunModes {
  protected:
    std::unique_ptr<Process> run;
    Window window = 0;

    void SetUp() override {
        run = Start({"/s"});
        window = x.WaitForWindow("Quindle, ", 30s);
        ASSERT_NE(window, 0u) << run->StandardError();
    }
};

TEST_F(SaverRun, IsAFullScreenBlackWindowThatAKeyCloses) {
    XWindowAttributes attributes = x.Attributes(window);
    Screen* screen = DefaultScreenOfDisplay(x.display());
    EXPECT_EQ(attributes.width, WidthOfScreen(screen));
    EXPECT_EQ(attributes.height, HeightOfScreen(screen));
    x.PressKey("space");
    EXPECT_EQ(run->WaitForExit(10s), 0) << run->StandardError();
    EXPECT_EQ(x.FindWindow("Quindle, "), 0u);
}

TEST_F(SaverRun, AClickCloses) {
    x.Click();
    EXPECT_EQ(run->WaitForExit(10s), 0) << run->StandardError();
}

TEST_F(SaverRun, FiveMovesLeaveItRunningTheSixthCloses) {
    // The toolkit merges the moves that queue up while a frame is drawn into one, so each move
    // must arrive in a turn of its own: after the intro's first, slow frames, well apart.
    Pause(1s);
    for (int move = 0; move < 5; ++move) {
        x.MovePointer(100 + 10 * move, 100 + 7 * move);
        Pause(300ms);
    }
    Pause(500ms);
    EXPECT_TRUE(run->Running());
    x.MovePointer(300, 300);
    EXPECT_EQ(run->WaitForExit(10s), 0) << run->StandardError();
}

TEST_F(SaverRun, TerminationSignalsEndItThroughTheTeardown) {
    run->Signal(SIGTERM);
    EXPECT_EQ(run->WaitForExit(10s), 0) << run->StandardError();
    for (int signal : {SIGINT, SIGHUP}) {
        run = Start({"/s"});
        ASSERT_NE(x.WaitForWindow("Quindle, ", 30s), 0u);
        run->Signal(signal);
        EXPECT_EQ(run->WaitForExit(10s), 0) << "signal " << signal;
    }
}
