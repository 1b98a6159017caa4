// The saver in a Wayland session: the intro and the effect on an overlay over every output,
// started by an idle daemon and ended by input, a signal or `ondrelle-wl --stop`.

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "gfx/FrameKeeping.h"
#include "saver/ChosenModule.h"
#include "shell/ProgramInfo.h"
#include "shell/wayland/WaylandOptions.h"
#include "shell/wayland/WaylandRun.h"
#include "system/Signals.h"

int main(int argc, char** argv) {
    const std::string name = MakeChosenModule()->SaverName();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    WaylandOptions options;
    try {
        options = ParseWaylandArguments(arguments);
    } catch (const std::invalid_argument& error) {
        ReportWaylandError(name, std::string(error.what()) + " (try --help)");
        return 2;
    }
    if (options.showHelp) {
        std::fputs(WaylandUsage(name).c_str(), stdout);
        return 0;
    }
    if (options.showVersion) {
        std::fputs(VersionLine(WaylandProgramName(name)).c_str(), stdout);
        return 0;
    }
    if (options.stop) {
        return StopWaylandSaver(name);
    }
    gfx::ReportUnknownFrameKeeping(WaylandProgramName(name));
    sys::InstallTerminationSignals();
    return RunWayland(MakeChosenModule, options);
}
