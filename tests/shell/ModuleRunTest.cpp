// One run of a module as every front end drives it: the driver check before the effect, the
// single line for a failed intro, and the release order.

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/ModuleRun.h"
#include "system/ErrorWithCause.h"
#include "tests/support/GlView.h"
#include "tests/support/TestModule.h"
#include "x11/GlxView.h"

namespace {

using Calls = std::vector<std::string>;
using shell_test::TestModule;
using testing_support::GlWindow;

// Names every extension the check was handed, so the message shows which requirements it saw.
std::string LacksEveryExtension(const HardwareRequirements& requirements, const GLV&) {
    std::string names;
    for (const std::string& name : requirements.requiredExtensions) {
        names += " " + name;
    }
    return "lacks" + names;
}

std::string LacksNothing(const HardwareRequirements&, const GLV&) {
    return "";
}

std::unique_ptr<GLV> ViewOn(fltk::PlainWindow& window) {
    return std::make_unique<GLV>(window, x11::MakeGlxContext(window, 1));
}

class ModuleRunTest : public testing::Test {
  protected:
    // The test windows' unmapping waits in the connection's buffer otherwise, and a later test
    // that looks for a saver's window would find one of them.
    void TearDown() override {
        if (Display* display = x11::XDisplay()) {
            XSync(display, False);
        }
    }
};

TEST_F(ModuleRunTest, ADriverThatFallsShortStopsTheRunBeforeTheEffect) {
    ASSERT_TRUE(testing_support::HaveDisplay());
    fltk::PlainWindow window(GlWindow::kWidth, GlWindow::kHeight);
    TestModule module;
    ModuleRun::FrontEnd frontEnd;
    frontEnd.missingFeature = &LacksEveryExtension;
    ModuleRun run(module, frontEnd);
    run.SetView(ViewOn(window));
    try {
        run.Start();
        FAIL() << "the run started";
    } catch (const std::runtime_error& error) {
        // The module's own extension, raised to the shell's minima.
        EXPECT_STREQ(error.what(), "lacks GL_EXT_bgra GL_ARB_multitexture, which the intro needs");
    }
    EXPECT_FALSE(module.saverCreated);
    EXPECT_EQ(run.state().saver, nullptr);
}

TEST_F(ModuleRunTest, TheEffectGetsTheViewTheScreenshotAndTheScore) {
    ASSERT_TRUE(testing_support::HaveDisplay());
    fltk::PlainWindow window(GlWindow::kWidth, GlWindow::kHeight);
    TestModule module;
    ModuleRun::FrontEnd frontEnd;
    frontEnd.missingFeature = &LacksNothing;
    ModuleRun run(module, frontEnd);
    run.state().screenshot = std::make_unique<Bitmap>(2, 1);
    run.state().screenshot->rgb.assign(6, 7);
    GLV& view = run.SetView(ViewOn(window));
    run.Start(1234);
    EXPECT_EQ(module.saverView, &view);
    ASSERT_TRUE(module.screenshot.has_value());
    EXPECT_EQ(module.screenshot->rgb, std::vector<uint8_t>(6, 7));
    EXPECT_EQ(run.state().saver, &module);
}

// An intro that cannot start costs one line, where the front end asks for one, and the effect
// follows; without such a front end the failure goes on to it.
TEST_F(ModuleRunTest, AFailedIntroIsOneLineAndTheEffectFollows) {
    ASSERT_TRUE(testing_support::HaveDisplay());
    struct Module : TestModule {
        void InitIntro(GLV& view) override {
            TestModule::InitIntro(view);
            throw sys::ErrorWithCause("Cannot open file logo.dat", "No such file");
        }
    };
    for (const bool reported : {true, false}) {
        SCOPED_TRACE(reported ? "reported by the front end" : "thrown on");
        fltk::PlainWindow window(GlWindow::kWidth, GlWindow::kHeight);
        Calls calls;
        Module module;
        module.calls = &calls;
        Calls lines;
        ModuleRun::FrontEnd frontEnd;
        if (reported) {
            frontEnd.introFailed = [&lines](const std::exception& failure) {
                lines.push_back(ModuleRun::IntroFailureLine(sys::MessageWithCause(failure)));
            };
        }
        ModuleRun run(module, frontEnd);
        run.SetView(ViewOn(window));
        run.Start();
        if (reported) {
            run.Turn();
            EXPECT_EQ(lines, (Calls{"the intro cannot start: Cannot open file logo.dat (No such "
                                    "file); showing the effect without it"}));
        } else {
            EXPECT_THROW(run.Turn(), sys::ErrorWithCause);
        }
        run.Turn();
        run.Turn();
        EXPECT_EQ(calls, (Calls{"CreateSaver", "InitIntro", "AfterIntro", "frame", "frame"}));
    }
}

// The effect goes while its view lives, the view before the display mode it was made for, and
// the screenshot the effect borrowed last; only a saver run puts a display mode back.
TEST_F(ModuleRunTest, ReleasesTheEffectThenTheViewThenTheDisplayModeThenTheScreenshot) {
    ASSERT_TRUE(testing_support::HaveDisplay());
    struct Module : TestModule {
        const ShellState* state = nullptr;
        void DestroySaver() override {
            calls->push_back(std::string("DestroySaver, ") +
                             (state->glView ? "view alive" : "no view"));
        }
    };
    struct Case {
        const char* name;
        int32_t saverMode;
        bool started;  // false: the qualification failed, and no effect or view was made
        Calls expected;
    };
    const Case cases[] = {
        {"saver run",
         1,
         true,
         {"DestroySaver, view alive", "restore, no view, screenshot alive", "screenshot gone"}},
        {"failed qualification",
         1,
         false,
         {"restore, no view, screenshot alive", "screenshot gone"}},
        {"run in a window of its own", 0, true, {"DestroySaver, view alive", "screenshot gone"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fltk::PlainWindow window(GlWindow::kWidth, GlWindow::kHeight);
        Calls calls;
        Module module;
        module.calls = &calls;
        const ShellState* state = nullptr;
        ModuleRun::FrontEnd frontEnd;
        frontEnd.restoreDisplayMode = [&calls, &state] {
            calls.push_back(std::string("restore, ") + (state->glView ? "view alive" : "no view") +
                            (state->screenshot ? ", screenshot alive" : ", screenshot gone"));
        };
        auto run = std::make_unique<ModuleRun>(module, frontEnd);
        state = &run->state();
        module.state = state;
        run->state().saverMode = c.saverMode;
        run->state().screenshot = std::make_unique<Bitmap>(1, 1);
        if (c.started) {
            run->SetView(ViewOn(window));
            run->Start();
            calls.clear();
        }
        run->Release();
        calls.push_back(run->state().screenshot ? "screenshot alive" : "screenshot gone");
        EXPECT_EQ(calls, c.expected);
        EXPECT_EQ(run->state().saver, nullptr);
        // Released once: the run's end adds nothing.
        calls.clear();
        run.reset();
        EXPECT_TRUE(calls.empty());
    }
}

}  // namespace
