// Runs on the Xorg dummy server (tools/with-xorg-dummy), whose modes can really be switched.
// GoogleTest goes first: the X headers define macros that clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "gfx/GLV.h"
#include "shell/qualification/InitGraphics.h"
#include "tests/support/GlView.h"
#include "tests/support/TempFolder.h"
#include "x11/DisplayModes.h"
#include "x11/ModeRecord.h"
#include "x11/XDisplay.h"

namespace {

// What the server itself says about the primary output, on a connection of its own.
struct ServerView {
    std::string outputName;
    int screenWidth = 0;
    int screenHeight = 0;
    int modeWidth = 0;
    int modeHeight = 0;
    double refresh = 0;
};

ServerView AskTheServer() {
    ServerView view;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return view;
    }
    Window root = DefaultRootWindow(display);
    XRRScreenResources* resources = XRRGetScreenResources(display, root);
    RROutput primary = XRRGetOutputPrimary(display, root);
    if (resources != nullptr && primary != 0) {
        XRROutputInfo* output = XRRGetOutputInfo(display, resources, primary);
        view.outputName = output->name;
        if (output->crtc != 0) {
            XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, output->crtc);
            view.modeWidth = int(crtc->width);
            view.modeHeight = int(crtc->height);
            for (int i = 0; i < resources->nmode; ++i) {
                const XRRModeInfo& m = resources->modes[i];
                if (m.id == crtc->mode) {
                    view.refresh = double(m.dotClock) / (double(m.hTotal) * m.vTotal);
                }
            }
            XRRFreeCrtcInfo(crtc);
        }
        XRRFreeOutputInfo(output);
    }
    if (resources != nullptr) {
        XRRFreeScreenResources(resources);
    }
    Window ignoredRoot = 0;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    XGetGeometry(display, root, &ignoredRoot, &x, &y, &width, &height, &border, &depth);
    view.screenWidth = int(width);
    view.screenHeight = int(height);
    XCloseDisplay(display);
    return view;
}

int IndexOf(const std::vector<DisplayMode>& modes, const DisplayMode& mode) {
    auto found = std::find(modes.begin(), modes.end(), mode);
    return found == modes.end() ? -1 : int(found - modes.begin());
}

class XrandrOnDummyServer : public testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(x11::OpenDisplay(error)) << error;
        if (AskTheServer().outputName.rfind("DUMMY", 0) != 0) {
            GTEST_SKIP() << "not on the Xorg dummy server; run under tools/with-xorg-dummy";
        }
        const ServerView start = AskTheServer();
        ASSERT_EQ(start.modeWidth, 1280) << "the server must start in its first mode";
        ASSERT_EQ(start.modeHeight, 1024);
        driver = x11::OpenXrandrDisplayModes();
    }
    void TearDown() override {
        // Leave the server as the next test expects it, whatever happened here.
        if (driver) {
            driver->RestoreDefault();
        }
    }

    std::unique_ptr<x11::DisplayModeDriver> driver;
};

// 60.00 Hz and 59.94 Hz read the same; each keeps the server's id, and a change sets the mode
// with the id it is given.
TEST_F(XrandrOnDummyServer, TwoModesThatReadTheSameAreEachSetByTheirId) {
    std::vector<DisplayMode> twins;
    for (const DisplayMode& mode : driver->Modes()) {
        if (mode == DisplayMode{1024, 768, 32, 60}) {
            twins.push_back(mode);
        }
    }
    ASSERT_EQ(twins.size(), 2u);
    ASSERT_NE(twins[0].id, twins[1].id);
    ASSERT_NE(twins[1].id, 0u);
    // The later one first, then the earlier: the server shows one rate, then the other.
    double rates[2] = {0, 0};
    for (int twin : {1, 0}) {
        ASSERT_TRUE(driver->Change(twins[size_t(twin)]));
        const ServerView now = AskTheServer();
        EXPECT_EQ(now.modeWidth, 1024);
        rates[twin] = now.refresh;
    }
    EXPECT_GT(std::fabs(rates[0] - rates[1]), 0.05) << rates[0] << " and " << rates[1];
    for (double rate : rates) {
        EXPECT_TRUE(std::fabs(rate - 60.0) < 0.01 || std::fabs(rate - 59.94) < 0.01) << rate;
    }
}

TEST_F(XrandrOnDummyServer, ListsTheConfiguredModesInTheServersOrderWithTheirRates) {
    const std::vector<DisplayMode> modes = driver->Modes();
    const int m1280 = IndexOf(modes, {1280, 1024, 32, 60});
    const int m1024at75 = IndexOf(modes, {1024, 768, 32, 75});
    const int m1024at60 = IndexOf(modes, {1024, 768, 32, 60});
    const int m800 = IndexOf(modes, {800, 600, 32, 60});
    EXPECT_EQ(m1280, 0);
    EXPECT_GT(m1024at75, m1280);
    EXPECT_GT(m1024at60, m1024at75);
    EXPECT_GT(m800, m1024at60);
    for (const DisplayMode& mode : modes) {
        EXPECT_EQ(mode.bitsPerPixel, 32u);
        EXPECT_GT(mode.refreshRate, 0u);
    }
}

TEST_F(XrandrOnDummyServer, ChangesTheRealDisplayAndRestoresTheDesktopMode) {
    ASSERT_TRUE(driver->Change({1024, 768, 32, 75}));
    ServerView now = AskTheServer();
    EXPECT_EQ(now.modeWidth, 1024);
    EXPECT_EQ(now.modeHeight, 768);
    EXPECT_EQ(std::lround(now.refresh), 75);
    EXPECT_EQ(now.screenWidth, 1024);
    EXPECT_EQ(now.screenHeight, 768);

    // A second change still restores to the desktop's mode, not to the first change's.
    ASSERT_TRUE(driver->Change({800, 600, 32, 60}));
    now = AskTheServer();
    EXPECT_EQ(now.modeWidth, 800);
    EXPECT_EQ(now.screenHeight, 600);

    driver->RestoreDefault();
    now = AskTheServer();
    EXPECT_EQ(now.modeWidth, 1280);
    EXPECT_EQ(now.modeHeight, 1024);
    EXPECT_EQ(std::lround(now.refresh), 60);
    EXPECT_EQ(now.screenWidth, 1280);
    EXPECT_EQ(now.screenHeight, 1024);
}

TEST_F(XrandrOnDummyServer, RestoringWithoutAChangeAndUnlistedModesTouchNothing) {
    driver->RestoreDefault();
    EXPECT_FALSE(driver->Change({1600, 1200, 32, 60}));
    EXPECT_FALSE(driver->Change({1024, 768, 16, 75}));
    const ServerView now = AskTheServer();
    EXPECT_EQ(now.modeWidth, 1280);
    EXPECT_EQ(now.screenWidth, 1280);
}

TEST_F(XrandrOnDummyServer, InitGraphicsSwitchesTheModeAndTheViewDrawsOnIt) {
    testing_support::TestWindow window(1280, 1024);
    HardwareRequirements requirements;
    requirements.requiredExtensions = {"GL_ARB_multitexture"};
    std::unique_ptr<GLV> glView;
    int32_t score = 0;
    // The real clock measurement: one second.
    ASSERT_TRUE(
        InitGraphics(glView, window, requirements, DisplayMode{1024, 768, 32, 60}, score, *driver));
    ServerView now = AskTheServer();
    EXPECT_EQ(now.modeWidth, 1024);
    EXPECT_EQ(std::lround(now.refresh), 60);
    EXPECT_EQ(window.ClientWidth(), 1024);
    EXPECT_EQ(window.ClientHeight(), 768);
    ASSERT_NE(glView, nullptr);
    EXPECT_TRUE(glView->Present());

    // Teardown order: the view first, then the display.
    glView.reset();
    driver->RestoreDefault();
    now = AskTheServer();
    EXPECT_EQ(now.modeWidth, 1280);
    EXPECT_EQ(now.screenWidth, 1280);
}

}  // namespace

// What a switch tells its sink: the record before it, and after it the same with its time.
class RecordingSink : public x11::ModeRecordSink {
  public:
    bool Switching(const x11::ModeRecord& record) override {
        before = record;
        return true;
    }
    void Switched(const x11::ModeRecord& record) override { after = record; }
    void Restored() override {}

    x11::ModeRecord before;
    x11::ModeRecord after;
};

// A connection of the test's own for the restores, as the guardian has one of its own.
class OwnConnection {
  public:
    OwnConnection() : display_(XOpenDisplay(nullptr)) {}
    ~OwnConnection() {
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
    }
    Display* get() const { return display_; }

  private:
    Display* display_;
};

void RunCommand(const std::string& command) {
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// A record is applied only while the server reports no setting of the display since the switch
// it records: one the user set back and then to the saver's mode again is dropped, and so is
// one that does not say when the switch was.
TEST_F(XrandrOnDummyServer, ARecordIsAppliedOnlyWhileNothingSetTheDisplaySinceItsSwitch) {
    RecordingSink sink;
    std::unique_ptr<x11::DisplayModeDriver> switching = x11::OpenXrandrDisplayModes(&sink);
    const OwnConnection connection;
    ASSERT_NE(connection.get(), nullptr);
    const DisplayMode mode{1024, 768, 32, 60};

    ASSERT_TRUE(switching->Change(mode));
    EXPECT_EQ(sink.before.setTime, 0u) << "a time before the switch was made";
    ASSERT_NE(sink.after.setTime, 0u);
    EXPECT_EQ(sink.after.setMode, sink.before.setMode);
    EXPECT_EQ(x11::RestoreRecordedMode(connection.get(), sink.after, x11::RecordTrust::Unchanged),
              x11::RecordedRestore::Restored);
    EXPECT_EQ(AskTheServer().modeWidth, 1280);

    // The user puts the desktop's mode back by hand, then picks the saver's mode for it.
    ASSERT_TRUE(switching->Change(mode));
    const x11::ModeRecord record = sink.after;
    char modeId[32];
    std::snprintf(modeId, sizeof modeId, "0x%llx", static_cast<unsigned long long>(record.setMode));
    RunCommand(std::string("xrandr -s 1280x1024 && xrandr --output DUMMY0 --mode ") + modeId);
    ASSERT_EQ(AskTheServer().modeWidth, 1024);
    EXPECT_EQ(x11::RestoreRecordedMode(connection.get(), record, x11::RecordTrust::Unchanged),
              x11::RecordedRestore::Overridden);
    x11::ModeRecord undated = record;
    undated.setTime = 0;
    EXPECT_EQ(x11::RestoreRecordedMode(connection.get(), undated, x11::RecordTrust::Unchanged),
              x11::RecordedRestore::Undated);
    EXPECT_EQ(AskTheServer().modeWidth, 1024) << "a record undid the user's choice";
    // A live guardian, which saw no change, trusts the mode shown.
    EXPECT_EQ(x11::RestoreRecordedMode(connection.get(), undated, x11::RecordTrust::ModeShown),
              x11::RecordedRestore::Restored);
    EXPECT_EQ(AskTheServer().modeWidth, 1280);
}

// A record left by a run on an earlier X server names ids this server may not have: it is dropped
// without an X error ending the program and without touching the display; a record whose mode is
// no longer shown is dropped as well.
TEST(RecordedDisplayMode, ARecordThatDoesNotFitTheDisplayIsDroppedAndChangesNothing) {
    const ServerView before = AskTheServer();
    const testing_support::TempFolder folder;
    const std::string path = folder.File("display-mode.record");
    x11::ModeRecord record;
    record.crtc = 0x7ffffff0;  // no such controller
    record.originalMode = 1;
    record.setMode = 2;
    record.setTime = 3;
    record.screenWidth = 640;
    record.screenHeight = 480;
    std::string why;
    ASSERT_TRUE(x11::WriteModeRecord(path, record, why)) << why;
    const OwnConnection connection;
    ASSERT_NE(connection.get(), nullptr);
    EXPECT_EQ(x11::RestoreRecordedMode(connection.get(), path), x11::RecordedRestore::NotNeeded);
    EXPECT_NE(access(path.c_str(), F_OK), 0) << "the record is still there";
    const ServerView after = AskTheServer();
    EXPECT_EQ(after.modeWidth, before.modeWidth);
    EXPECT_EQ(after.screenWidth, before.screenWidth);
}
