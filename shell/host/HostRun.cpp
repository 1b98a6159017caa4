#include "shell/host/HostRun.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <utility>

#include "gfx/GLV.h"
#include "saver/SaverModule.h"
#include "shell/AppIcon.h"
#include "shell/DataFolder.h"
#include "shell/FramePacer.h"
#include "shell/FrameRate.h"
#include "shell/HostRequirements.h"
#include "shell/ModuleRun.h"
#include "shell/ProgramInfo.h"
#include "system/Clock.h"
#include "system/ErrorWithCause.h"
#include "system/Signals.h"
#include "x11/GlxView.h"
#include "x11/HostWindow.h"
#include "x11/TextBadge.h"
#include "x11/XDisplay.h"

namespace {

constexpr int kOwnWindowWidth = 1024;
constexpr int kOwnWindowHeight = 768;

// Double buffering, no stencil: the view saver mode asks for.
constexpr int kViewFlags = 1;

// How often a hidden run looks again whether its window can be seen, and the longest piece of a
// pause between frames: a termination signal is noticed within this time.
constexpr int kHiddenPollMilliseconds = 250;
constexpr uint64_t kLongestSleepMicroseconds = 100000;

// Sleeps until the frame's start time, or until a termination signal arrives.
void WaitForFrameStart(uint64_t start) {
    for (uint64_t now = sys::MonotonicMicroseconds(); now < start && !sys::TerminationRequested();
         now = sys::MonotonicMicroseconds()) {
        sys::SleepUntilMicroseconds(std::min(start, now + kLongestSleepMicroseconds));
    }
}

std::unique_ptr<x11::HostWindow> OpenTarget(const HostOptions& options,
                                            const std::string& moduleName) {
    const x11::WindowLabel label{moduleName, SaverProgramName(moduleName), moduleName};
    switch (options.target) {
        case HostOptions::Target::GivenWindow:
            return x11::HostWindow::Foreign(options.windowId);
        case HostOptions::Target::Root:
            return x11::HostWindow::RootCover(label);
        case HostOptions::Target::OwnWindow:
            break;
    }
    return x11::HostWindow::Own(kOwnWindowWidth, kOwnWindowHeight, label);
}

}  // namespace

void ReportHostError(const std::string& moduleName, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", HostProgramName(moduleName).c_str(), message.c_str());
}

int RunHost(SaverModule& module, const HostOptions& options) {
    const std::string name = module.SaverName();
    if (!options.displayName.empty()) {
        setenv("DISPLAY", options.displayName.c_str(), 1);
    }
    std::string error;
    if (!x11::OpenDisplay(error, HostProgramName(name), 1)) {
        ReportHostError(name, error);
        return 1;
    }
    // Without the data folder the intro reports its missing file below, and the effect runs.
    EnterDataFolder(name);
    try {
        std::unique_ptr<x11::HostWindow> window = OpenTarget(options, name);
        window->SetIcon(AppIcons());
        ModuleRun::FrontEnd frontEnd;
        frontEnd.missingFeature = &MissingViewFeature;
        frontEnd.introFailed = [&name](const std::exception& failure) {
            ReportHostError(name, ModuleRun::IntroFailureLine(sys::MessageWithCause(failure)));
        };
        // The host owns keyboard and focus; the saver never takes them.
        ModuleRun run(module, std::move(frontEnd));
        run.state().saverMode = 1;
        run.SetView(
            std::make_unique<GLV>(*window, x11::MakeGlxContextInLentWindow(*window, kViewFlags)));
        run.Start();
        // Each frame is drawn as soon as the one before shows and held until its time, so
        // frames show evenly spaced even when some take longer to draw than others.
        run.state().glView->HoldSwaps(true);

        std::unique_ptr<x11::TextBadge> fpsBadge;
        if (options.showFps) {
            fpsBadge = std::make_unique<x11::TextBadge>(window->NativeWindow());
        }
        FrameRateMeter meter(sys::TickCount());

        FramePacer pacer(options.frameDelayMicroseconds);
        // Whether a frame drawn ahead waits to show, and when it is due.
        bool frameWaiting = false;
        uint64_t showAt = 0;
        bool drawingErrorReported = false;
        while (!sys::TerminationRequested() && window->Open()) {
            // A host destroys its window as it ends the run, maybe while it resizes it, and
            // every request still on its way for the window or the view fails; the trap keeps
            // those from standard error.
            x11::XErrorTrap trap;
            window->ProcessEvents();
            if (!window->Open()) {
                break;
            }
            // Frames nobody can see would only burn the processor.
            if (!window->Shown()) {
                window->WaitForEvents(kHiddenPollMilliseconds);
                continue;
            }
            if (frameWaiting) {
                WaitForFrameStart(showAt);
                frameWaiting = false;
                if (sys::TerminationRequested()) {
                    break;
                }
                run.state().glView->ShowHeldFrame();
                if (fpsBadge && meter.AddFrame(sys::TickCount())) {
                    fpsBadge->Show(FrameRateText(meter.FramesPerSecond()));
                }
            } else {
                showAt = pacer.NextStart(sys::MonotonicMicroseconds());
                frameWaiting = true;
                run.Turn();
            }
            if (trap.Failed()) {
                // Only a failure while the window lives is worth a line.
                window->ProcessEvents();
                if (window->Open() && !sys::TerminationRequested() && !drawingErrorReported) {
                    ReportHostError(name, "X error while drawing a frame: " + trap.Description());
                    drawingErrorReported = true;
                }
            }
        }
        // The effect, then the view, then the window: each goes before what it drew into.
        fpsBadge.reset();
        run.Release();
        window.reset();
        return 0;
    } catch (const std::exception& failure) {
        ReportHostError(name, sys::MessageWithCause(failure));
        return 1;
    }
}
