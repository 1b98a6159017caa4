// The desktop picture a module that wants a screenshot receives.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <utility>

#include "tests/support/PrivateXServer.h"
#include "tests/support/Process.h"

#include "fltk/Application.h"
#include "shell/window/MainWindow.h"
#include "shell/window/Screenshot.h"
#include "tests/support/Files.h"
#include "tests/support/GlView.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestModule.h"
#include "x11/XDisplay.h"

// Last: Xlib's macros would clash with names in the headers above.
#include <X11/Xlib.h>

namespace {

using Rgb = std::array<uint8_t, 3>;

Rgb At(const Bitmap& picture, int x, int y) {
    const uint8_t* p = picture.Pixel(x, y);
    return {p[0], p[1], p[2]};
}

// Every pixel tells where it is: red and green the low bits of x and y, blue the high bits.
Bitmap CoordinatePicture(int width, int height) {
    Bitmap picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = picture.Pixel(x, y);
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = uint8_t((x >> 8) | ((y >> 8) << 4));
        }
    }
    return picture;
}

TEST(Screenshot, TheDesktopFillsTheUpper1024By768AndTheRestIsBlack) {
    struct Case {
        int width;
        int height;
        // Where the desktop pixel of screenshot pixel (x, y) lies, for a few telling places.
        std::vector<std::array<int, 4>> samples;  // x, y, source x, source y
    };
    const Case cases[] = {
        {1024, 768, {{0, 0, 0, 0}, {1023, 767, 1023, 767}, {517, 300, 517, 300}}},
        {2048, 1536, {{0, 0, 0, 0}, {1023, 767, 2046, 1534}, {10, 21, 20, 42}}},
        {512, 384, {{0, 0, 0, 0}, {1, 1, 0, 0}, {1023, 767, 511, 383}, {600, 401, 300, 200}}},
        {1920, 1080, {{0, 0, 0, 0}, {1023, 767, 1918, 1078}, {512, 384, 960, 540}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const Bitmap desktop = CoordinatePicture(c.width, c.height);
        const Bitmap shot = ScreenshotFromDesktop(desktop);
        ASSERT_EQ(shot.width, 1024);
        ASSERT_EQ(shot.height, 1024);
        for (const auto& [x, y, sourceX, sourceY] : c.samples) {
            EXPECT_EQ(At(shot, x, y), At(desktop, sourceX, sourceY)) << "at " << x << ", " << y;
        }
        for (int y : {768, 900, 1023}) {
            for (int x : {0, 511, 1023}) {
                EXPECT_EQ(At(shot, x, y), (Rgb{0, 0, 0})) << "at " << x << ", " << y;
            }
        }
    }
}

// The root window in one colour while it lives, then back to the server's own background.
class PlainDesktop {
  public:
    explicit PlainDesktop(unsigned long pixel) : display_(x11::XDisplay()) {
        XSetWindowBackground(display_, DefaultRootWindow(display_), pixel);
        XClearWindow(display_, DefaultRootWindow(display_));
        XSync(display_, False);
    }
    ~PlainDesktop() {
        XSetWindowBackgroundPixmap(display_, DefaultRootWindow(display_), None);
        XClearWindow(display_, DefaultRootWindow(display_));
        XSync(display_, False);
    }
    PlainDesktop(const PlainDesktop&) = delete;
    PlainDesktop& operator=(const PlainDesktop&) = delete;

  private:
    Display* display_;
};

// One saver run ("/s") of `module` from its set-up to its teardown, reading the desktop through
// `capture`.
void RunSaverToItsEnd(shell_test::TestModule& module,
                      MainWindow::DesktopCapture capture = MainWindow::DefaultDesktopCapture()) {
    fltk::Application application;
    const char* const argv[] = {"ondrelle", "/s"};
    MainWindow window(application, module, 2, argv, nullptr, std::move(capture));
}

TEST(Screenshot, SaverModeHandsTheDesktopOnlyToAModuleThatWantsIt) {
    ASSERT_TRUE(testing_support::HaveDisplay()) << "these tests need X";
    testing_support::TempFolder folder;
    testing_support::ScopedEnv settingsDir("QUINDLE_SETTINGS_DIR", folder.path());
    const PlainDesktop desktop(0x3366cc);

    for (bool wants : {true, false}) {
        SCOPED_TRACE(wants ? "a module that wants a screenshot" : "a module that wants none");
        shell_test::TestModule module;
        module.wantsScreenshot = wants;
        // The real capture, counted: a module that wants no picture must not cost a read of
        // the whole screen.
        int captures = 0;
        const MainWindow::DesktopCapture counted = [&captures] {
            ++captures;
            return MainWindow::DefaultDesktopCapture()();
        };
        RunSaverToItsEnd(module, counted);
        ASSERT_TRUE(module.saverCreated) << "the qualification failed";
        EXPECT_EQ(captures, wants ? 1 : 0);
        if (!wants) {
            EXPECT_FALSE(module.screenshot.has_value());
            continue;
        }
        ASSERT_TRUE(module.screenshot.has_value());
        const Bitmap& shot = *module.screenshot;
        EXPECT_EQ(shot.width, 1024);
        EXPECT_EQ(shot.height, 1024);
        EXPECT_EQ(At(shot, 0, 0), (Rgb{0x33, 0x66, 0xcc}));
        EXPECT_EQ(At(shot, 1023, 767), (Rgb{0x33, 0x66, 0xcc}));
        EXPECT_EQ(At(shot, 1023, 768), (Rgb{0, 0, 0}));
    }
}

// The root window showing a pattern while it lives: grey, with a 16-pixel block of its own
// colour in each corner and in the middle.
class PatternedDesktop {
  public:
    struct Block {
        int x;
        int y;
        Rgb colour;
    };

    PatternedDesktop() : display_(x11::XDisplay()) {
        const int screen = DefaultScreen(display_);
        width_ = DisplayWidth(display_, screen);
        height_ = DisplayHeight(display_, screen);
        const Window root = RootWindow(display_, screen);
        pixmap_ = XCreatePixmap(display_, root, unsigned(width_), unsigned(height_),
                                unsigned(DefaultDepth(display_, screen)));
        GC gc = XCreateGC(display_, pixmap_, 0, nullptr);
        Fill(gc, 0, 0, width_, height_, {0x80, 0x80, 0x80});
        for (const Block& block : Blocks()) {
            Fill(gc, block.x, block.y, 16, 16, block.colour);
        }
        XFreeGC(display_, gc);
        XSetWindowBackgroundPixmap(display_, root, pixmap_);
        XClearWindow(display_, root);
        XSync(display_, False);
    }
    ~PatternedDesktop() {
        XSetWindowBackgroundPixmap(display_, DefaultRootWindow(display_), None);
        XClearWindow(display_, DefaultRootWindow(display_));
        XFreePixmap(display_, pixmap_);
        XSync(display_, False);
    }
    PatternedDesktop(const PatternedDesktop&) = delete;
    PatternedDesktop& operator=(const PatternedDesktop&) = delete;

    std::vector<Block> Blocks() const {
        return {{0, 0, {0xff, 0, 0}},
                {width_ - 16, 0, {0, 0xff, 0}},
                {0, height_ - 16, {0, 0, 0xff}},
                {width_ - 16, height_ - 16, {0xff, 0xff, 0}},
                {width_ / 2 - 8, height_ / 2 - 8, {0xff, 0, 0xff}}};
    }

  private:
    void Fill(GC gc, int x, int y, int width, int height, Rgb colour) {
        XSetForeground(display_, gc, (colour[0] << 16) | (colour[1] << 8) | colour[2]);
        XFillRectangle(display_, pixmap_, gc, x, y, unsigned(width), unsigned(height));
    }

    Display* display_;
    int width_ = 0;
    int height_ = 0;
    Pixmap pixmap_ = 0;
};

// The shell's saver run hands a module that wants one the desktop as it is, stretched: each
// block lands where the stretch puts it, whatever the screen's size. Run on the suite's server
// and, by the test below, on one of 800 x 600.
TEST(Screenshot, APatternedDesktopArrivesStretchedOverTheUpperPart) {
    ASSERT_TRUE(testing_support::HaveDisplay()) << "these tests need X";
    testing_support::TempFolder folder;
    testing_support::ScopedEnv settingsDir("QUINDLE_SETTINGS_DIR", folder.path());
    const PatternedDesktop desktop;
    shell_test::TestModule module;
    module.wantsScreenshot = true;
    RunSaverToItsEnd(module);
    ASSERT_TRUE(module.screenshot.has_value());
    const Bitmap& shot = *module.screenshot;
    ASSERT_EQ(shot.width, 1024);
    ASSERT_EQ(shot.height, 1024);
    Display* display = x11::XDisplay();
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    SCOPED_TRACE(testing::Message() << "screen " << width << "x" << height);
    for (const PatternedDesktop::Block& block : desktop.Blocks()) {
        // The block's centre, where the stretch puts it.
        const int x = (block.x + 8) * 1024 / width;
        const int y = (block.y + 8) * 768 / height;
        EXPECT_EQ(At(shot, x, y), block.colour) << "at " << x << ", " << y;
    }
    EXPECT_EQ(At(shot, 0, 0), (Rgb{0xff, 0, 0}));
    EXPECT_EQ(At(shot, 1023, 767), (Rgb{0xff, 0xff, 0}));
    EXPECT_EQ(At(shot, 300, 200), (Rgb{0x80, 0x80, 0x80}));
    EXPECT_EQ(At(shot, 512, 900), (Rgb{0, 0, 0}));
}

// One test of this program run on another server, its report on standard error.
std::unique_ptr<testing_support::Process> RunTestOn(const std::string& display,
                                                    const std::string& test) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    return std::make_unique<testing_support::Process>(
        std::vector<std::string>{"/bin/sh", "-c", "exec \"$0\" \"$1\" >&2", self,
                                 "--gtest_filter=" + test},
        std::map<std::string, std::string>{{"DISPLAY", display}});
}

// The same on a private server of 800 x 600.
TEST(Screenshot, APatternedDesktopOf800By600ArrivesStretchedToo) {
    using namespace std::chrono_literals;
    testing_support::PrivateXServer::Options screen;
    screen.screen = "800x600x24";
    testing_support::PrivateXServer server(screen);
    ASSERT_TRUE(server.Up()) << "Xvfb did not start: " << server.Log();
    auto run =
        RunTestOn(server.name(), "Screenshot.APatternedDesktopArrivesStretchedOverTheUpperPart");
    EXPECT_EQ(run->WaitForExit(60s), 0) << run->StandardError();
    EXPECT_NE(run->StandardError().find("[  PASSED  ] 1 test."), std::string::npos)
        << run->StandardError();
}

// On a screen whose pixels are colour-map entries there is no picture to take: the module gets
// none. Only meaningful on such a screen, which the test below provides.
TEST(Screenshot, AScreenThatCannotBeReadLeavesTheModuleWithoutAPicture) {
    ASSERT_TRUE(testing_support::HaveDisplay()) << "these tests need X";
    Display* display = x11::XDisplay();
    if (DefaultVisual(display, DefaultScreen(display))->c_class == TrueColor) {
        GTEST_SKIP() << "this screen can be read; the test below runs this one on one that cannot";
    }
    testing_support::TempFolder folder;
    testing_support::ScopedEnv settingsDir("QUINDLE_SETTINGS_DIR", folder.path());
    testing_support::ScopedEnv noWaiting("QUINDLE_MESSAGE_TIMEOUT_MS", std::string("100"));
    shell_test::TestModule module;
    module.wantsScreenshot = true;
    RunSaverToItsEnd(module);
    EXPECT_FALSE(module.screenshot.has_value());
}

// A capture that fails says so in one line on standard error, and the run goes on.
TEST(Screenshot, AFailedCaptureIsOneLineOnStandardError) {
    using namespace std::chrono_literals;
    testing_support::PrivateXServer::Options screen;
    screen.screen = "800x600x8";
    testing_support::PrivateXServer server(screen);
    ASSERT_TRUE(server.Up()) << "Xvfb did not start: " << server.Log();
    auto run = RunTestOn(server.name(),
                         "Screenshot.AScreenThatCannotBeReadLeavesTheModuleWithoutAPicture");
    EXPECT_EQ(run->WaitForExit(60s), 0) << run->StandardError();
    const std::string report = run->StandardError();
    EXPECT_NE(report.find("[  PASSED  ] 1 test."), std::string::npos) << report;
    const std::string line =
        "Quindle: the screen could not be read; the saver starts without a picture of the "
        "desktop\n";
    const size_t first = report.find(line);
    EXPECT_NE(first, std::string::npos) << report;
    EXPECT_EQ(report.find(line, first + 1), std::string::npos) << "more than once: " << report;
}

}  // namespace
