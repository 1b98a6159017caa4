// The saver's entry point: the screen-saver command line, the single-instance lock, the window
// and the message loop. Every path returns 0.

#include <cstdio>
#include <exception>
#include <memory>

#include "fltk/Application.h"
#include "fltk/SharedDisplay.h"
#include "fltk/WindowIdentity.h"
#include "gfx/FrameKeeping.h"
#include "saver/ChosenModule.h"
#include "settings/SettingsFolder.h"
#include "shell/AppIcon.h"
#include "shell/ProgramInfo.h"
#include "shell/window/CommandLine.h"
#include "shell/window/MainWindow.h"
#include "system/InstanceLock.h"
#include "system/Signals.h"
#include "x11/DisplayModeGuardian.h"
#include "x11/ModeRecord.h"
#include "x11/SaverClaim.h"
#include "x11/XDisplay.h"

namespace {

// A guardian that goes while the display shows the run's mode leaves the run unguarded: the
// run has put the desktop's mode back, and ends.
void WatchGuardian(fltk::Application& application, x11::DisplayModeGuardian& guardian) {
    const int channel = guardian.channel();
    if (channel < 0) {
        return;
    }
    application.WatchReadable(channel, [&application, &guardian, channel] {
        const x11::DisplayModeGuardian::Watch watch = guardian.CheckGuardian();
        if (watch == x11::DisplayModeGuardian::Watch::Guarding) {
            return;
        }
        application.StopWatching(channel);
        if (watch == x11::DisplayModeGuardian::Watch::GoneRestored) {
            application.Terminate();
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    const std::string name = MakeChosenModule()->SaverName();
    // Answered before the lock, so a question never waits on or blocks a running saver.
    switch (InfoRequestFor(argc, argv)) {
        case InfoRequest::Help:
            std::fputs(SaverUsage(name).c_str(), stdout);
            return 0;
        case InfoRequest::Version:
            std::fputs(VersionLine(SaverProgramName(name)).c_str(), stdout);
            return 0;
        case InfoRequest::Run:
            break;
    }
    settings::AnchorSettingsFolder();
    std::string first = LoweredFirstArgument(argc, argv);
    // Held for the life of the process; the kernel lets go of it when the process ends.
    sys::InstanceLock lock(sys::InstanceLock::ForThisDisplay(InstanceLockName(first)));
    if (lock.outcome() == sys::InstanceLock::Outcome::HeldElsewhere) {
        return 0;
    }
    if (lock.outcome() == sys::InstanceLock::Outcome::Failed) {
        std::fprintf(stderr, "Quindle: running without the single-instance lock: %s\n",
                     lock.why().c_str());
    }
    if (ModeFor(first) == RunMode::Saver) {
        gfx::ReportUnknownFrameKeeping(SaverProgramName(name));
    }
    // Before the guardian starts, so that a signal from then on ends the run with its line.
    sys::InstallTerminationSignals();
    // Before the X connection opens; it outlives the run only to give back the display mode.
    // Every saver run starts one, whether or not a record file can be kept for it.
    std::unique_ptr<x11::DisplayModeGuardian> guardian;
    if (ModeFor(first) == RunMode::Saver) {
        std::string whyNoRecord;
        const std::string recordPath = x11::ModeRecordPath(whyNoRecord);
        guardian = x11::DisplayModeGuardian::Start(recordPath, whyNoRecord);
    }
    fltk::Application application;
    if (ModeFor(first) == RunMode::Preview) {
        // No one watches a preview start: a box would wait, holding the preview lock, forever.
        application.ShowErrorsOnStandardErrorOnly();
    }
    try {
        application.SetTitle("Quindle");
        fltk::UseWindowIdentity(SaverProgramName(name), AppIcons());
        std::string error;
        // A display that never answers ends the run with a line too, and with 0 as every path.
        if (!fltk::OpenDisplay(error, "Quindle", 0)) {
            std::fprintf(stderr, "Quindle: %s\n", error.c_str());
            return 0;
        }
        // One full-screen saver per X display, whatever its user or runtime folder: the run
        // goes on only once the display is its own, before it reads any mode.
        std::unique_ptr<x11::SaverClaim> claim;
        if (guardian) {
            if (guardian->AwaitReady() == x11::DisplayModeGuardian::Readiness::Stop) {
                return 0;
            }
            claim = std::make_unique<x11::SaverClaim>(x11::XDisplay(), x11::SaverClaim::Role::Run,
                                                      guardian->claimWindow());
            if (!claim->held()) {
                return 0;
            }
            WatchGuardian(application, *guardian);
        }
        const std::unique_ptr<SaverModule> module = MakeChosenModule();
        MainWindow form(application, *module, argc, argv, guardian.get());
        application.Run([&form] { return form.IsOpen(); }, [&form] { form.Close(); });
    } catch (const std::exception& error) {
        application.ShowException(error);
    }
    return 0;
}
