#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/HostOptions.h"

// What the command line of the Wayland saver asks for.
struct WaylandOptions {
    bool showFps = false;
    bool showHelp = false;
    bool showVersion = false;
    // End the saver that runs in this Wayland session, instead of starting one.
    bool stop = false;
    // Microseconds from the start of one frame to the start of the next; 0 draws without pause.
    uint64_t frameDelayMicroseconds = kDefaultFrameDelayMicroseconds;
};

// Reads the arguments after the program name. Options take one or two dashes, as for the
// display module: "-delay USECS", "-fps", "-no-fps", "-help", "-version", and "-stop". Of
// "-fps" and "-no-fps" the last one counts. Throws std::invalid_argument with a one-line
// message for an unknown option (the display module's window options among them: a Wayland
// saver has no X window to draw into) or a missing or malformed value.
WaylandOptions ParseWaylandArguments(const std::vector<std::string>& arguments);

// The usage text of the module named `moduleName`, several lines.
std::string WaylandUsage(const std::string& moduleName);
