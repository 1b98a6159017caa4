// Whole-process runs of ondrelle-xss on the test X server, in windows of the test's own as a
// screen-saver host would hand them over.

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <signal.h>

#include <algorithm>
#include <thread>

#include "tests/support/HostRuns.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/SilentSocket.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ThemeIcon.h"

using namespace host_test;
using testing_support::ChildrenOf;
using testing_support::PrivateXServer;
using testing_support::Process;
using testing_support::ProcessorSeconds;
using testing_support::SilentSocket;
using testing_support::TempFolder;
using testing_support::XClient;

namespace {

// The frame rate appears in the top left corner once a second of frames has been counted: white
// text on black, while the intro leaves that corner black.
bool FrameRateShown(XClient& x, Window window) {
    XImage* image = XGetImage(x.display(), window, 0, 0, 40, 16, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    bool white = false;
    for (int py = 0; py < 16 && !white; ++py) {
        for (int px = 0; px < 40 && !white; ++px) {
            white = (XGetPixel(image, px, py) & 0xFFFFFF) == 0xFFFFFF;
        }
    }
    XDestroyImage(image);
    return white;
}

class HostRun : public ::testing::Test {
  protected:
    XClient x;

    Window HostWindow(int width = 320, int height = 240) {
        return x.CreateWindow(width, height, kHostBackground);
    }

    // Starts the saver in `window` and waits for its first frame there.
    std::unique_ptr<Process> StartDrawingInto(Window window,
                                              std::vector<std::string> extraArguments = {}) {
        std::vector<std::string> arguments = {"-window-id", std::to_string(window)};
        arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
        auto run = StartHost(arguments);
        EXPECT_TRUE(WaitFor([&] { return DrawnOver(x, window); })) << run->StandardError();
        return run;
    }

    // The one GL child the view put into the host window.
    Window ViewOf(Window window) {
        std::vector<Window> children = ChildrenOf(x.display(), window);
        return children.empty() ? 0 : children.front();
    }

    void EndsCleanly(Process& run, int signal = SIGTERM) {
        ASSERT_TRUE(run.Running()) << run.StandardError();
        run.Signal(signal);
        EXPECT_EQ(run.WaitForExit(10s), 0) << run.StandardError();
        EXPECT_FALSE(run.Running());
    }
};

}  // namespace

TEST_F(HostRun, DrawsIntoTheGivenWindowAndFollowsItsSize) {
    Window host = HostWindow(320, 240);
    auto run = StartDrawingInto(host);
    Window view = ViewOf(host);
    ASSERT_NE(view, 0u);
    EXPECT_EQ(x.Attributes(view).width, 320);
    EXPECT_EQ(x.Attributes(view).height, 240);

    // The host enlarges its window: the view covers the new area and draws there.
    XResizeWindow(x.display(), host, 500, 400);
    XSync(x.display(), False);
    EXPECT_TRUE(WaitFor([&] {
        XWindowAttributes a = x.Attributes(view);
        return a.width == 500 && a.height == 400;
    })) << x.Attributes(view).width
        << "x" << x.Attributes(view).height;
    EXPECT_TRUE(WaitFor([&] { return x.PixelAt(host, 490, 390) != kHostBackground; }));

    // And shrinks it again.
    XResizeWindow(x.display(), host, 200, 150);
    XSync(x.display(), False);
    EXPECT_TRUE(WaitFor([&] {
        XWindowAttributes a = x.Attributes(view);
        return a.width == 200 && a.height == 150;
    }));
    EndsCleanly(*run);
    EXPECT_EQ(run->StandardError(), "");
}

TEST_F(HostRun, InputDoesNotEndTheRun) {
    Window host = HostWindow(400, 300);
    auto run = StartDrawingInto(host);
    x.MovePointer(100, 100);
    x.MovePointer(200, 150);
    x.Click(1);
    x.Click(3);
    x.PressKey("space");
    x.PressKey("Escape");
    for (int i = 0; i < 10; ++i) {
        x.MovePointer(50 + 10 * i, 60 + 5 * i);
    }
    // Input reaches the saver between frames; give it several frames to react.
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(run->Running());
    // The pointer and the keyboard are free: nothing grabbed them.
    Window root = DefaultRootWindow(x.display());
    EXPECT_EQ(XGrabPointer(x.display(), root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                           None, None, CurrentTime),
              GrabSuccess);
    XUngrabPointer(x.display(), CurrentTime);
    EXPECT_EQ(XGrabKeyboard(x.display(), root, False, GrabModeAsync, GrabModeAsync, CurrentTime),
              GrabSuccess);
    XUngrabKeyboard(x.display(), CurrentTime);
    EndsCleanly(*run);
}

TEST_F(HostRun, TerminationSignalsEndTheRunAndReleaseItsWindows) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        Window host = HostWindow();
        // With the frame rate shown, so its window must go too.
        auto run = StartDrawingInto(host, {"-fps"});
        ASSERT_TRUE(WaitFor([&] { return ChildrenOf(x.display(), host).size() == 2; }))
            << "no frame-rate window; signal " << signal;
        EndsCleanly(*run, signal);
        EXPECT_EQ(run->StandardError(), "") << signal;
        EXPECT_TRUE(ChildrenOf(x.display(), host).empty()) << signal;
        XDestroyWindow(x.display(), host);
    }
}

TEST_F(HostRun, EndsWhenTheHostDestroysItsWindow) {
    Window host = HostWindow();
    auto run = StartDrawingInto(host);
    XDestroyWindow(x.display(), host);
    XSync(x.display(), False);
    EXPECT_EQ(run->WaitForExit(10s), 0) << run->StandardError();
}

TEST_F(HostRun, AResizeFloodAndTheWindowsDestructionEndTheRunQuietlyAndKeepMemoryFlat) {
    struct Outcome {
        long peakKilobytes = 0;
        int status = -1;
        std::string error;
    };
    // The host resizes its window `resizes` times without pause, then to a last size outside
    // the burst's sizes; once the view has that size, every resize before it has been handled.
    // Then another burst, and the window goes in the middle of it.
    auto runWith = [&](int resizes) {
        Window host = HostWindow(320, 240);
        auto run = StartDrawingInto(host);
        Window view = ViewOf(host);
        auto burst = [&] {
            for (int i = 0; i < resizes; ++i) {
                XResizeWindow(x.display(), host, unsigned(240 + i % 40), unsigned(180 + i % 40));
            }
        };
        burst();
        XResizeWindow(x.display(), host, 300, 220);
        XSync(x.display(), False);
        EXPECT_TRUE(WaitFor(
            [&] {
                XWindowAttributes a = x.Attributes(view);
                return a.width == 300 && a.height == 220;
            },
            120s))
            << resizes << " resizes: " << run->StandardError().substr(0, 300);
        Outcome outcome;
        outcome.peakKilobytes = PeakMemoryKilobytes(run->pid());
        burst();
        XDestroyWindow(x.display(), host);
        XSync(x.display(), False);
        outcome.status = run->WaitForExit(120s);
        outcome.error = run->StandardError();
        return outcome;
    };
    const Outcome quiet = runWith(0);
    const Outcome flooded = runWith(300000);
    EXPECT_EQ(quiet.status, 0) << quiet.error;
    EXPECT_EQ(flooded.status, 0) << flooded.error.substr(0, 300);
    EXPECT_LE(Lines(flooded.error).size(), 1u) << flooded.error.substr(0, 300);
    // Generous: runs differ by a few megabytes; a queue of unhandled resizes held some sixty.
    // The sanitizer keeps freed memory in quarantine, so there every allocation adds to the peak.
#if !defined(__SANITIZE_ADDRESS__)
    ASSERT_GT(quiet.peakKilobytes, 0);
    EXPECT_LT(flooded.peakKilobytes, quiet.peakKilobytes + quiet.peakKilobytes / 4)
        << "quiet " << quiet.peakKilobytes << " kB, flooded " << flooded.peakKilobytes << " kB";
#endif
}

// A window larger than the OpenGL driver can draw (Mesa's software driver draws 16384 pixels a
// side at most, and crashed in a window of 32767 x 32767): the view covers what the driver
// reaches, from the top left corner, and the run goes on until the host ends it.
TEST_F(HostRun, AWindowLargerThanTheDriverCanDrawIsDrawnAsFarAsItReaches) {
    Window host = HostWindow(32767, 32767);
    // The frame rate shows once a second of frames has been drawn, in the corner on the screen.
    auto run = StartHost({"-window-id", std::to_string(host), "-fps"});
    EXPECT_TRUE(WaitFor([&] { return FrameRateShown(x, host); }, 60s)) << run->StandardError();
    const Window view = ViewOf(host);
    ASSERT_NE(view, 0u);
    const XWindowAttributes drawn = x.Attributes(view);
    EXPECT_LT(drawn.width, 32767);
    EXPECT_EQ(drawn.height, drawn.width);
    EXPECT_GT(drawn.width, x.Attributes(DefaultRootWindow(x.display())).width);
    EndsCleanly(*run);
    EXPECT_EQ(run->StandardError(), "");
}

TEST_F(HostRun, InvalidCommandLinesAndWindowsGiveOneLineAndAFailure) {
    Window gone = HostWindow();
    XDestroyWindow(x.display(), gone);
    XSync(x.display(), False);
    Window inputOnly = XCreateWindow(x.display(), DefaultRootWindow(x.display()), 0, 0, 10, 10, 0,
                                     0, InputOnly, CopyFromParent, 0, nullptr);
    XSync(x.display(), False);
    PrivateXServer::Options withoutGlx;
    withoutGlx.glx = false;
    PrivateXServer noGlx(withoutGlx);
    ASSERT_TRUE(noGlx.Up()) << "Xvfb did not start: " << noGlx.Log();
    // Servers that take the connection and never answer; the wait for them is shortened.
    PrivateXServer halted;
    ASSERT_TRUE(halted.Up()) << "Xvfb did not start: " << halted.Log();
    halted.Halt();
    const SilentSocket silent = SilentSocket::XDisplay();
    ASSERT_NE(silent.name(), "");

    struct Case {
        std::vector<std::string> arguments;
        std::map<std::string, std::string> environment;
        int status;
        std::string messagePart;
    };
    const Case cases[] = {
        {{"-window-id"}, {}, 2, "-window-id needs a value"},
        {{"-window-id", "twelve"}, {}, 2, "\"twelve\" is not a window id"},
        {{"--bogus"}, {}, 2, "unknown option \"--bogus\""},
        {{"/s"}, {}, 2, "unknown option \"/s\""},
        {{"-delay", "fast"}, {}, 2, "\"fast\" is not a delay in microseconds"},
        {{"-root"}, {{"XSCREENSAVER_WINDOW", "nowhere"}}, 2, "XSCREENSAVER_WINDOW"},
        {{"-window-id", std::to_string(gone)},
         {},
         1,
         "the window " + Hex(gone) + " does not exist"},
        {{}, {{"XSCREENSAVER_WINDOW", Hex(gone)}}, 1, "does not exist"},
        {{"-window-id", Hex(inputOnly)}, {}, 1, "input-only"},
        {{"-window-id", "1"}, {{"DISPLAY", ":4097"}}, 1, "X display"},
        {{"-root"},
         {{"DISPLAY", noGlx.name()}},
         1,
         "SetPixelFormat failed (the X server has no GLX extension)"},
        {{"-root"},
         {{"DISPLAY", halted.name()}, {"QUINDLE_CONNECT_TIMEOUT_MS", "300"}},
         1,
         "the X display \"" + halted.name() + "\" did not answer within 0.3 s"},
        {{"-root"},
         {{"DISPLAY", silent.name()}, {"QUINDLE_CONNECT_TIMEOUT_MS", "300"}},
         1,
         "the X display \"" + silent.name() + "\" did not answer within 0.3 s"},
    };
    for (const Case& c : cases) {
        std::string label = c.arguments.empty() ? "(env)" : c.arguments[0];
        auto run = StartHost(c.arguments, c.environment);
        EXPECT_EQ(run->WaitForExit(10s), c.status) << label;
        std::vector<std::string> lines = Lines(run->StandardError());
        ASSERT_EQ(lines.size(), 1u) << label << ": " << run->StandardError();
        EXPECT_EQ(lines[0].rfind("ondrelle-xss: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.messagePart), std::string::npos) << lines[0];
    }
    XDestroyWindow(x.display(), inputOnly);
}

// A host ends a module that still waits for a display that does not answer: the module goes at
// once, well before the 10 s that bound its wait, and says what it was waiting for.
TEST_F(HostRun, TerminationSignalsEndTheWaitForADisplayThatDoesNotAnswer) {
    SilentSocket silent = SilentSocket::XDisplay();
    ASSERT_NE(silent.name(), "");
    for (const auto& [signal, name] : {std::pair{SIGTERM, "SIGTERM"}, std::pair{SIGINT, "SIGINT"},
                                       std::pair{SIGHUP, "SIGHUP"}}) {
        auto run = StartHost({"-root"}, {{"DISPLAY", silent.name()}});
        ASSERT_TRUE(silent.WaitForClient(20s)) << run->StandardError();
        EXPECT_TRUE(run->Running());
        run->Signal(signal);
        EXPECT_EQ(run->WaitForExit(5s), 0) << name;
        EXPECT_EQ(run->StandardError(), std::string("ondrelle-xss: ended by ") + name +
                                            " while connecting to the X display \"" +
                                            silent.name() + "\"\n");
    }
}

TEST_F(HostRun, HelpAndVersionGoToStandardOutputAndSucceed) {
    struct InfoCase {
        std::string arguments;
        std::string outputPart;
    };
    const InfoCase cases[] = {
        {"--help", "-delay USECS"},
        {"-help -window-id 5", "accepted for hosts that pass them"},
        {"--version", "ondrelle-xss (Quindle) "},
        {"-version -fps", "ondrelle-xss (Quindle) "},
    };
    for (const InfoCase& c : cases) {
        // No display is needed to answer.
        const std::string output = testing_support::ReadCommand(
            "DISPLAY= " + kHostProgram + " " + c.arguments + " 2>/dev/null; echo \"status $?\"");
        EXPECT_NE(output.find(c.outputPart), std::string::npos) << c.arguments << ": " << output;
        EXPECT_NE(output.find("\nstatus 0\n"), std::string::npos) << c.arguments << ": " << output;
    }
}

TEST_F(HostRun, APreviewsRootAndWindowTogetherDrawIntoTheWindow) {
    // As a host's settings program starts a preview: -root, its window by option and in the
    // environment as well.
    Window host = HostWindow();
    auto run =
        StartHost({"--root", "--window-id", Hex(host)}, {{"XSCREENSAVER_WINDOW", Hex(host)}});
    EXPECT_TRUE(WaitFor([&] { return DrawnOver(x, host); })) << run->StandardError();
    EXPECT_EQ(x.FindWindow("Ondrelle"), 0u);
    EndsCleanly(*run);
    EXPECT_EQ(run->StandardError(), "");
}

TEST_F(HostRun, TheDelaySpacesTheFrames) {
    // Processor time over the same while, drawing without pause and at four frames a second.
    auto busy = [&](const std::string& delay) {
        Window host = HostWindow(320, 240);
        auto run = StartDrawingInto(host, {"-delay", delay});
        const double start = ProcessorSeconds(run->pid());
        std::this_thread::sleep_for(1500ms);
        const double used = ProcessorSeconds(run->pid()) - start;
        EndsCleanly(*run);
        XDestroyWindow(x.display(), host);
        return used;
    };
    const double unpaced = busy("0");
    const double paced = busy("250000");
    EXPECT_LT(paced * 4, unpaced) << "paced " << paced << " s, unpaced " << unpaced << " s";
}

TEST_F(HostRun, DrawsNothingWhileItsWindowCannotBeSeen) {
    Window host = HostWindow(320, 240);
    auto run = StartDrawingInto(host);
    // Processor time used over a while, in seconds: a run that waits for its window to show
    // again uses next to nothing of it, however busy the machine.
    const double hiddenMost = 0.03 * 1.5;
    auto busy = [&] {
        const double start = ProcessorSeconds(run->pid());
        std::this_thread::sleep_for(1500ms);
        return ProcessorSeconds(run->pid()) - start;
    };
    // A drawing run soon uses more than that: at sixty frames a second within a second and a
    // half, later when others share the processors.
    auto draws = [&] {
        const double start = ProcessorSeconds(run->pid());
        return WaitFor([&] { return ProcessorSeconds(run->pid()) - start > 2 * hiddenMost; }, 15s);
    };
    auto settle = [&] {
        XSync(x.display(), False);
        std::this_thread::sleep_for(300ms);
    };
    EXPECT_TRUE(draws()) << "no drawing at the start";

    XUnmapWindow(x.display(), host);
    settle();
    EXPECT_LT(busy(), hiddenMost) << "drawing while unmapped";

    XMapWindow(x.display(), host);
    settle();
    EXPECT_TRUE(draws()) << "no drawing after the window was mapped again";

    // Another window over the whole host window.
    Window cover = x.CreateWindow(400, 300, 0x000000);
    settle();
    EXPECT_LT(busy(), hiddenMost) << "drawing while covered";

    XDestroyWindow(x.display(), cover);
    settle();
    EXPECT_TRUE(draws()) << "no drawing after the cover went";
    EndsCleanly(*run);
    EXPECT_EQ(run->StandardError(), "");
}

TEST_F(HostRun, DrawsIntoTheWindowOfTheHostsEnvironmentVariable) {
    Window host = HostWindow();
    // As a host runs its modules: the window in the variable and -root on the command line.
    auto run = StartHost({"-root"}, {{"XSCREENSAVER_WINDOW", Hex(host)}});
    EXPECT_TRUE(WaitFor([&] { return DrawnOver(x, host); })) << run->StandardError();
    EXPECT_EQ(ChildrenOf(x.display(), host).size(), 1u);
    // Nothing went to the desktop.
    EXPECT_EQ(x.FindWindow("Ondrelle"), 0u);
    EndsCleanly(*run);

    // Decimal works as well.
    Window second = HostWindow();
    run = StartHost({}, {{"XSCREENSAVER_WINDOW", std::to_string(second)}});
    EXPECT_TRUE(WaitFor([&] { return DrawnOver(x, second); })) << run->StandardError();
    EndsCleanly(*run);
}

TEST_F(HostRun, TheDisplayOptionStandsInForTheEnvironment) {
    const char* display = std::getenv("DISPLAY");
    ASSERT_NE(display, nullptr);
    Window host = HostWindow();
    auto run = StartHost({"--display", display, "-window-id", Hex(host)}, {{"DISPLAY", ""}});
    EXPECT_TRUE(WaitFor([&] { return DrawnOver(x, host); })) << run->StandardError();
    EndsCleanly(*run);
}

TEST_F(HostRun, WithoutAWindowItOpensItsOwnAndShowsTheFrameRate) {
    auto run = StartHost({"--fps"});
    Window own = x.WaitForWindow("Ondrelle", 20s);
    ASSERT_NE(own, 0u) << run->StandardError();
    EXPECT_EQ(x.Attributes(own).width, 1024);
    EXPECT_EQ(x.Attributes(own).height, 768);
    EXPECT_EQ(x.ClassOf(own), "ondrelle/Ondrelle");
    // The icon follows the window's appearance.
    EXPECT_TRUE(WaitFor([&] { return x.IconSizes(own) == "16x16 32x32 48x48 128x128"; }))
        << x.IconSizes(own);
    // It is the icon the desktop's menus show, size for size.
    EXPECT_EQ(testing_support::IconDifferenceFromTheme(x, own, QUINDLE_ICON_THEME_DIR), "");
    EXPECT_TRUE(WaitFor([&] { return FrameRateShown(x, own); })) << run->StandardError();

    // The window manager's close ends the run like the host's signal.
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = own;
    close.xclient.message_type = XInternAtom(x.display(), "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(x.display(), "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(x.display(), own, False, NoEventMask, &close);
    XSync(x.display(), False);
    EXPECT_EQ(run->WaitForExit(10s), 0) << run->StandardError();
    EXPECT_EQ(x.FindWindow("Ondrelle"), 0u);
}

TEST_F(HostRun, RootCoversTheScreenBelowOtherWindows) {
    Window above = HostWindow(100, 100);
    auto run = StartHost({"-root"});
    Window cover = x.WaitForWindow("Ondrelle", 20s);
    ASSERT_NE(cover, 0u) << run->StandardError();
    XWindowAttributes attributes = x.Attributes(cover);
    XWindowAttributes root = x.Attributes(DefaultRootWindow(x.display()));
    EXPECT_EQ(attributes.width, root.width);
    EXPECT_EQ(attributes.height, root.height);
    EXPECT_TRUE(attributes.override_redirect);
    EXPECT_TRUE(WaitFor([&] { return DrawnOver(x, cover); }));
    // The window that was there first stays on top and keeps its picture.
    std::vector<Window> stack = ChildrenOf(x.display(), DefaultRootWindow(x.display()));
    auto coverAt = std::find(stack.begin(), stack.end(), cover);
    auto aboveAt = std::find(stack.begin(), stack.end(), above);
    ASSERT_NE(coverAt, stack.end());
    ASSERT_NE(aboveAt, stack.end());
    EXPECT_LT(coverAt, aboveAt);
    EXPECT_EQ(x.PixelAt(above, 50, 50), kHostBackground);
    EndsCleanly(*run);
    EXPECT_EQ(x.FindWindow("Ondrelle"), 0u);
}

TEST_F(HostRun, RefusesADriverWithoutMultitexture) {
    Window host = HostWindow();
    auto run =
        StartHost({"-window-id", Hex(host)}, {{"MESA_EXTENSION_OVERRIDE", "-GL_ARB_multitexture"}});
    EXPECT_EQ(run->WaitForExit(20s), 1);
    const std::string error = run->StandardError();
    EXPECT_NE(error.find("ondrelle-xss: the OpenGL driver lacks the extension GL_ARB_multitexture, "
                         "which the intro needs\n"),
              std::string::npos)
        << error;
    // Nothing was shown and nothing is left behind.
    EXPECT_TRUE(ChildrenOf(x.display(), host).empty());
    EXPECT_EQ(x.PixelAt(host, 160, 120), kHostBackground);
}

// What is wrong but does not keep the module from drawing: one line, and the effect runs.
TEST_F(HostRun, WhatDoesNotStopTheDrawingGetsOneMessage) {
    struct Case {
        const char* what;
        bool withoutData;  // a copy of the program in a folder of its own, far from its data
        std::map<std::string, std::string> environment;
        std::string lineStart;
    };
    const Case cases[] = {
        {"without its data", true, {}, "ondrelle-xss: the intro cannot start: "},
        // Each view reads the value; the program says once that it does not know it.
        {"an unknown QUINDLE_TRAILS value",
         false,
         {{"QUINDLE_TRAILS", "fbo"}},
         "ondrelle-xss: QUINDLE_TRAILS=fbo is not one of auto, canvas or readback; using auto"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        std::string program = kHostProgram;
        if (c.withoutData) {
            program = folder.path() + "/ondrelle-xss";
            ASSERT_EQ(std::system(("cp '" + kHostProgram + "' '" + program + "'").c_str()), 0);
        }
        Window host = HostWindow();
        auto run = StartHost({"-window-id", Hex(host)}, c.environment, program);
        EXPECT_TRUE(WaitFor([&] { return DrawnOver(x, host); })) << run->StandardError();
        EndsCleanly(*run);
        std::vector<std::string> lines = Lines(run->StandardError());
        ASSERT_EQ(lines.size(), 1u) << run->StandardError();
        EXPECT_EQ(lines[0].rfind(c.lineStart, 0), 0u) << lines[0];
        XDestroyWindow(x.display(), host);
    }
}
