// The saver under a Linux screen-saver host: draws the intro and the effect into the window the
// host names (or the root window, or a window of its own) until the host ends it with a signal.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "gfx/FrameKeeping.h"
#include "saver/ChosenModule.h"
#include "shell/HostOptions.h"
#include "shell/ProgramInfo.h"
#include "shell/host/HostRun.h"
#include "system/Signals.h"

int main(int argc, char** argv) {
    const std::unique_ptr<SaverModule> module = MakeChosenModule();
    const std::string name = module->SaverName();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    HostOptions options;
    try {
        options = ParseHostArguments(arguments, std::getenv("XSCREENSAVER_WINDOW"));
    } catch (const std::invalid_argument& error) {
        ReportHostError(name, std::string(error.what()) + " (try -help)");
        return 2;
    }
    if (options.showHelp) {
        std::fputs(HostUsage(name).c_str(), stdout);
        return 0;
    }
    if (options.showVersion) {
        std::fputs(VersionLine(HostProgramName(name)).c_str(), stdout);
        return 0;
    }
    gfx::ReportUnknownFrameKeeping(HostProgramName(name));
    sys::InstallTerminationSignals();
    return RunHost(*module, options);
}
