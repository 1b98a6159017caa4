// The full-screen saver's frame loop on a clock the test steps: frames show at the designed
// pace, each drawn ahead and held until its time; input between frames is handled at once, and
// the loop waits instead of spinning.

// GoogleTest goes first: the X headers define macros that clash with its names.
#include <gtest/gtest.h>

#include <GL/glx.h>
#include <GL/glxext.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "fltk/Application.h"
#include "shell/window/MainWindow.h"
#include "tests/support/Files.h"
#include "tests/support/GlView.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestModule.h"

namespace {

constexpr uint64_t kDelay = 16667;

class FullScreenPace : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testing_support::HaveDisplay()) << "these tests need X";
        module.calls = &calls;
        // Long enough that every frame of these tests is an intro frame, drawn the same way.
        module.introFrames = 1000;
        module.presentsIntroFrames = true;
        const char* const argv[] = {"ondrelle", "/s"};
        form = std::make_unique<MainWindow>(application, module, 2, argv);
        ASSERT_TRUE(module.saverCreated) << "the qualification failed";
    }

    void TearDown() override {
        form.reset();
        if (testing_support::HaveDisplay()) {
            XSync(x11::XDisplay(), False);
        }
    }

    // One turn of the application's loop; false once the saver window has closed.
    bool Turn() {
        return application.Turn([this] { return form->IsOpen(); }, [this] { form->Close(); });
    }

    int Drawn() const { return int(std::count(calls.begin(), calls.end(), "intro")); }
    bool Held() const {
        return form->state().glView != nullptr && form->state().glView->FrameHeld();
    }
    // Frames swapped onto the screen: every one drawn but the one held back.
    int Frames() const { return Drawn() - (Held() ? 1 : 0); }

    testing_support::TempFolder folder;
    testing_support::ScopedEnv settingsDir{"QUINDLE_SETTINGS_DIR", folder.path()};
    uint64_t now = 5'000'000;
    std::vector<std::string> calls;
    shell_test::TestModule module;
    fltk::Application application{[this] { return now; }};
    std::unique_ptr<MainWindow> form;
};

TEST_F(FullScreenPace, FramesShowOneDelayApartAndALateFrameDoesNotCatchUp) {
    // The first frame shows as soon as it is drawn.
    ASSERT_TRUE(Turn());
    ASSERT_TRUE(Turn());
    EXPECT_EQ(Frames(), 1);
    // The clock stands still: however often the loop turns, no frame comes early.
    for (int turn = 0; turn < 3; ++turn) {
        ASSERT_TRUE(Turn());
    }
    EXPECT_EQ(Frames(), 1);
    now += kDelay - 1;
    ASSERT_TRUE(Turn());
    EXPECT_EQ(Frames(), 1);
    now += 1;
    ASSERT_TRUE(Turn());
    EXPECT_EQ(Frames(), 2);

    // Five delays late: one frame at once, and the pace goes on from there.
    now += 6 * kDelay;
    for (int turn = 0; turn < 4; ++turn) {
        ASSERT_TRUE(Turn());
    }
    EXPECT_EQ(Frames(), 3);
    now += kDelay;
    ASSERT_TRUE(Turn());
    EXPECT_EQ(Frames(), 4);
}

TEST_F(FullScreenPace, EachFrameIsDrawnAheadAndShownAtItsTime) {
    ASSERT_TRUE(Turn());
    ASSERT_TRUE(Turn());
    ASSERT_EQ(Frames(), 1);
    // Right after a frame shows, the next one is drawn and held back, however long before its
    // time: how long a frame takes to draw does not move the moment it shows.
    ASSERT_TRUE(Turn());
    EXPECT_EQ(Drawn(), 2);
    EXPECT_TRUE(Held());
    now += kDelay - 1;
    ASSERT_TRUE(Turn());
    EXPECT_TRUE(Held());
    // At its time it shows, and nothing more is drawn in that turn.
    now += 1;
    ASSERT_TRUE(Turn());
    EXPECT_FALSE(Held());
    EXPECT_EQ(Drawn(), 2);
}

TEST_F(FullScreenPace, AKeyDuringTheWaitEndsTheRunBeforeAnotherFrame) {
    ASSERT_TRUE(Turn());
    ASSERT_TRUE(Turn());
    ASSERT_TRUE(Turn());
    ASSERT_EQ(Frames(), 1);
    ASSERT_TRUE(Held());
    testing_support::XClient x;
    x.PressKey();
    // The clock stands still, so the next frame never becomes due: only the key can end this.
    for (int turn = 0; turn < 100 && Turn(); ++turn) {
    }
    EXPECT_FALSE(form->IsOpen());
    // No frame was drawn after the one held when the key came.
    EXPECT_EQ(Drawn(), 2);
}

TEST_F(FullScreenPace, BetweenFramesTheLoopWaitsInsteadOfSpinning) {
    ASSERT_TRUE(Turn());
    // Each turn before the next frame is due waits for events until then, up to a delay of
    // real time: over 300 ms a waiting loop turns some 20 times, a spinning one thousands.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    int turns = 0;
    while (std::chrono::steady_clock::now() < end) {
        ASSERT_TRUE(Turn());
        ++turns;
    }
    EXPECT_LE(turns, 300 * 1000 / int(kDelay) + 3);
    EXPECT_EQ(Frames(), 1);
}

TEST_F(FullScreenPace, ACoveredSaverDrawsNothingUntilItShowsAgain) {
    ASSERT_TRUE(Turn());
    ASSERT_TRUE(Turn());
    ASSERT_EQ(Frames(), 1);
    // A screen locker's window, say, over the whole screen.
    testing_support::XClient x;
    const int screen = DefaultScreen(x.display());
    const Window cover = x.CreateWindow(DisplayWidth(x.display(), screen),
                                        DisplayHeight(x.display(), screen), 0x00ff00);
    for (int frame = 0; frame < 5; ++frame) {
        now += kDelay;
        ASSERT_TRUE(Turn());
    }
    EXPECT_EQ(Frames(), 1);

    XDestroyWindow(x.display(), cover);
    XSync(x.display(), False);
    // The news that it shows again comes with the events of the next turns.
    for (int turn = 0; turn < 40 && Frames() == 1; ++turn) {
        now += kDelay;
        ASSERT_TRUE(Turn());
    }
    EXPECT_GT(Frames(), 1);
}

// Mesa's software driver has no vertical blank to wait for and offers no swap interval; its
// driver on Vulkan does, so this case runs on that one.
class FullScreenPaceOnZink : public FullScreenPace {
  protected:
    void SetUp() override {
        // Before the process's first GL call loads a driver: each case runs in its own process.
        setenv("MESA_LOADER_DRIVER_OVERRIDE", "zink", 1);
        // Mesa's own choice is then no wait; only the program's request can change it.
        setenv("vblank_mode", "1", 1);
        FullScreenPace::SetUp();
    }
};

TEST_F(FullScreenPaceOnZink, TheViewAsksTheDriverToWaitForTheRefresh) {
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))).rfind("zink", 0),
              0u)
        << "another driver was loaded first; run this case in a process of its own";
    Display* display = glXGetCurrentDisplay();
    unsigned int interval = 0;
    glXQueryDrawable(display, glXGetCurrentDrawable(), GLX_SWAP_INTERVAL_EXT, &interval);
    EXPECT_EQ(interval, 1u);
}

TEST(EventWait, LastsUntilTheWakeTimeAndNoLongerThanTheLongest) {
    EXPECT_DOUBLE_EQ(fltk::EventWaitSeconds(1000, std::nullopt, 0.25), 0.25);
    EXPECT_DOUBLE_EQ(fltk::EventWaitSeconds(1000, 1000 + 16667, 0.25), 0.016667);
    EXPECT_DOUBLE_EQ(fltk::EventWaitSeconds(1000, 1000 + 900000, 0.25), 0.25);
    // Due or past: no wait at all.
    EXPECT_DOUBLE_EQ(fltk::EventWaitSeconds(1000, 1000, 0.25), 0.0);
    EXPECT_DOUBLE_EQ(fltk::EventWaitSeconds(1000, 10, 0.25), 0.0);
}

}  // namespace
