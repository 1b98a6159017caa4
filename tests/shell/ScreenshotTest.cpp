// The desktop picture a module that wants a screenshot receives.

#include <gtest/gtest.h>

#include <array>

#include "GlViewWindow.h"
#include "TestModule.h"
#include "platform/Application.h"
#include "platform/XDisplay.h"
#include "shell/MainWindow.h"
#include "shell/Screenshot.h"
#include "tests/platform/TestFolder.h"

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
    explicit PlainDesktop(unsigned long pixel) : display_(platform::XDisplay()) {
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

TEST(Screenshot, SaverModeHandsTheDesktopOnlyToAModuleThatWantsIt) {
    ASSERT_TRUE(testing_support::GlWindow::DisplayReady());
    testing_support::TestFolder folder;
    testing_support::ScopedEnv settingsDir("QUINDLE_SETTINGS_DIR", folder.path());
    const PlainDesktop desktop(0x3366cc);
    const char* const argv[] = {"ondrelle", "/s"};

    for (bool wants : {true, false}) {
        SCOPED_TRACE(wants ? "a module that wants a screenshot" : "a module that wants none");
        shell_test::TestModule module;
        module.wantsScreenshot = wants;
        {
            platform::Application application;
            MainWindow window(application, module, 2, argv);
        }
        ASSERT_TRUE(module.saverCreated) << "the qualification failed";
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

}  // namespace
