// A whole saver run as a person sees it: the logo uncovered from the left during the intro,
// then the cloud, until a key ends it.

#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) would clash with its names.
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "tests/support/Process.h"
#include "tests/support/TempFolder.h"
#include "tests/support/XClient.h"

using namespace std::chrono_literals;
using testing_support::Process;
using testing_support::TempFolder;
using testing_support::XClient;

namespace {

const std::string kSaver = std::string(QUINDLE_BIN_DIR) + "/ondrelle";

struct ScreenPoint {
    int x;
    int y;
};

// Where a point of the logo plane lands on a full-screen view of the intro: the camera at
// (0, -0.2, 1.5) looks at the origin with a 50 degree vertical field of view.
ScreenPoint ProjectIntroPoint(double wx, double wy, int width, int height) {
    const double eye[3] = {0, -0.2, 1.5};
    double f[3] = {-eye[0], -eye[1], -eye[2]};
    double fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    for (double& c : f) {
        c /= fl;
    }
    // side = f x up(0,1,0), then up' = side x f
    double s[3] = {-f[2], 0, f[0]};
    double sl = std::sqrt(s[0] * s[0] + s[2] * s[2]);
    s[0] /= sl;
    s[2] /= sl;
    double u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
    double v[3] = {wx - eye[0], wy - eye[1], -eye[2]};
    double xc = v[0] * s[0] + v[1] * s[1] + v[2] * s[2];
    double yc = v[0] * u[0] + v[1] * u[1] + v[2] * u[2];
    double zc = v[0] * f[0] + v[1] * f[1] + v[2] * f[2];
    double t = std::tan(25.0 * M_PI / 180.0);
    double aspect = double(width) / height;
    double nx = xc / zc / (t * aspect);
    double ny = yc / zc / t;
    return {int((nx + 1) / 2 * width), int((1 - ny) / 2 * height)};
}

struct Picture {
    XImage* image = nullptr;
    ~Picture() {
        if (image != nullptr) {
            XDestroyImage(image);
        }
    }
    int Brightness(int x, int y) const {
        unsigned long p = XGetPixel(image, x, y);
        return int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF);
    }
    bool Coloured(int x, int y) const {
        unsigned long p = XGetPixel(image, x, y);
        int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
        return std::max({r, g, b}) > 24;
    }
};

// Mean brightness of the logo band between two x positions of the logo plane.
double BandBrightness(const Picture& picture, double fromX, double toX, int width, int height) {
    ScreenPoint topLeft = ProjectIntroPoint(fromX, 0.15, width, height);
    ScreenPoint bottomRight = ProjectIntroPoint(toX, -0.15, width, height);
    double sum = 0;
    int count = 0;
    for (int y = topLeft.y; y < bottomRight.y; y += 2) {
        for (int x = topLeft.x; x < bottomRight.x; x += 2) {
            sum += picture.Brightness(x, y);
            ++count;
        }
    }
    return count > 0 ? sum / count : 0;
}

}  // namespace

TEST(ShowRun, IntroUncoversTheLogoFromTheLeftThenTheCloudRunsUntilAKey) {
    TempFolder runtime;
    TempFolder settings;
    XClient x;
    Process run({kSaver, "/s"}, {{"XDG_RUNTIME_DIR", runtime.path()},
                                 {"QUINDLE_SETTINGS_DIR", settings.path()},
                                 {"QUINDLE_MESSAGE_TIMEOUT_MS", "300"}});
    Window window = x.WaitForWindow("Quindle, ", 30s);
    ASSERT_NE(window, 0u) << run.StandardError();
    auto introStart = std::chrono::steady_clock::now();
    Window root = DefaultRootWindow(x.display());
    XWindowAttributes screen = x.Attributes(root);

    // About 2.5 s in, the edge stands a little left of the middle: the left of the logo
    // shines, its right is still dark apart from the odd spark flying past.
    std::this_thread::sleep_until(introStart + 2500ms);
    {
        Picture picture;
        picture.image = XGetImage(x.display(), root, 0, 0, unsigned(screen.width),
                                  unsigned(screen.height), AllPlanes, ZPixmap);
        ASSERT_NE(picture.image, nullptr);
        double left = BandBrightness(picture, -0.45, -0.3, screen.width, screen.height);
        double right = BandBrightness(picture, 0.3, 0.45, screen.width, screen.height);
        EXPECT_GT(left, 30.0);
        EXPECT_GT(left, 4 * right) << "left " << left << ", right " << right;
    }

    // The intro is over after about twelve seconds; then the cloud fills the screen.
    std::this_thread::sleep_until(introStart + 16s);
    ASSERT_TRUE(run.Running()) << run.StandardError();
    {
        Picture picture;
        picture.image = XGetImage(x.display(), root, 0, 0, unsigned(screen.width),
                                  unsigned(screen.height), AllPlanes, ZPixmap);
        ASSERT_NE(picture.image, nullptr);
        int coloured = 0;
        int samples = 0;
        for (int y = 0; y < screen.height; y += 8) {
            for (int px = 0; px < screen.width; px += 8) {
                coloured += picture.Coloured(px, y);
                ++samples;
            }
        }
        EXPECT_GT(coloured, samples / 10) << coloured << " of " << samples;
    }

    x.PressKey("space");
    EXPECT_EQ(run.WaitForExit(10s), 0) << run.StandardError();
    EXPECT_EQ(run.StandardError(), "");
}
