// The saver's entry point: the screen-saver command line, the single-instance lock, the window
// and the message loop. Every path returns 0.

#include <cstdio>
#include <exception>

#include "platform/Application.h"
#include "platform/InstanceLock.h"
#include "platform/Signals.h"
#include "platform/WindowIdentity.h"
#include "platform/XDisplay.h"
#include "saver/Ondrelle.h"
#include "shell/AppIcon.h"
#include "shell/CommandLine.h"
#include "shell/MainWindow.h"
#include "shell/ProgramInfo.h"

int main(int argc, char** argv) {
    // Answered before the lock, so a question never waits on or blocks a running saver.
    switch (InfoRequestFor(argc, argv)) {
        case InfoRequest::Help:
            std::fputs(SaverUsage().c_str(), stdout);
            return 0;
        case InfoRequest::Version:
            std::fputs(VersionLine("ondrelle").c_str(), stdout);
            return 0;
        case InfoRequest::Run:
            break;
    }
    std::string first = LoweredFirstArgument(argc, argv);
    // Held for the life of the process; the kernel lets go of it when the process ends.
    platform::InstanceLock lock(InstanceLockName(first));
    if (lock.outcome() == platform::InstanceLock::Outcome::HeldElsewhere) {
        return 0;
    }
    platform::Application application;
    try {
        application.SetTitle("Quindle");
        platform::UseToolkitWindowIdentity("ondrelle", AppIcons());
        platform::InstallTerminationSignals();
        std::string error;
        if (!platform::OpenDisplay(error)) {
            std::fprintf(stderr, "Quindle: %s\n", error.c_str());
            return 0;
        }
        Ondrelle module;
        MainWindow form(application, module, argc, argv);
        application.Run([&form] { return form.IsOpen(); }, [&form] { form.Close(); });
    } catch (const std::exception& error) {
        application.ShowException(error.what());
    }
    return 0;
}
