/*
 * Turns the argument list into a WaylandOptions and builds the usage text. The parser walks the
 * list once, starting from the struct's defaults, and each recognised option sets one field. It
 * carries nothing out itself: help, version and stop are flags for the caller to act on, and the
 * first bad argument ends the parse with an exception.
 */
#include "shell/wayland/WaylandOptions.h"

#include <stdexcept>

#include "shell/ProgramInfo.h"

WaylandOptions ParseWaylandArguments(const std::vector<std::string>& arguments) {
    WaylandOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const std::string name = OptionName(argument);
        if (name == "delay") {
            // Keeps the read below in range: with "-delay" as the sole argument, i + 1 is 1, the
            // size, so this throws.
            if (i + 1 >= arguments.size()) {
                throw std::invalid_argument(argument + " needs a value");
            }
            // The increment consumes the value, so the loop does not read it as an option.
            options.frameDelayMicroseconds = ParseFrameDelay(arguments[++i]);
        } else if (name == "fps") {
            options.showFps = true;
        } else if (name == "no-fps") {
            options.showFps = false;
        } else if (name == "stop") {
            options.stop = true;
        } else if (name == "help" || name == "h") {
            options.showHelp = true;
        } else if (name == "version") {
            options.showVersion = true;
        } else {
            throw std::invalid_argument("unknown option \"" + argument + "\"");
        }
    }
    return options;
}

std::string WaylandUsage(const std::string& moduleName) {
    const std::string program = WaylandProgramName(moduleName);
    std::string usage = "Usage: " + program + " [-delay USECS] [-fps | -no-fps]\n";
    usage += "       " + program + " --stop\n";
    usage += "The " + moduleName + " saver";
    // The 5 s in this text is typed out and has to follow kStopTimeoutMilliseconds by hand.
    return usage +
           " in a Wayland session (sway, wayfire, KDE Plasma): the logo intro\n"
           "and the quad-cloud effect over every output, until a key, a click or sustained\n"
           "mouse movement, or SIGTERM, SIGINT or SIGHUP.\n"
           "  -delay USECS  microseconds from one frame's start to the next (default 16667)\n"
           "  -fps          write the frame rate to standard error once a second\n"
           "  -no-fps       do not (the default)\n"
           "  --stop        end this Wayland session's saver and wait until it has gone,\n"
           "                at most 5 s (for an idle daemon's resume and lock commands)\n"
           "  --help, --version\n"
           "Options take one dash or two.\n";
}
