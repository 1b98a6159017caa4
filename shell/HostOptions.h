#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/FramePacer.h"

// What the command line and the environment of a run under a saver host ask for.
struct HostOptions {
    enum class Target {
        OwnWindow,    // a top-level window of our own
        GivenWindow,  // the window `windowId`
        Root,         // the root window
    };
    Target target = Target::OwnWindow;
    unsigned long windowId = 0;
    bool showFps = false;
    bool showHelp = false;
    bool showVersion = false;
    // Microseconds from the start of one frame to the start of the next; 0 draws without pause.
    uint64_t frameDelayMicroseconds = kDefaultFrameDelayMicroseconds;
    std::string displayName;  // empty: the DISPLAY environment variable's
};

// Reads the arguments after the program name. Options take one or two dashes, as hosts and users
// write them for any GL display module: "-window-id ID", "-root", "-window", "-delay USECS",
// "-fps", "-no-fps", "-display NAME", "-help", "-version"; "-install", "-noinstall", "-mono" and
// "-visual NAME" are accepted and change nothing. Of "-root" and "-window", and of "-fps" and
// "-no-fps", the last one given counts. The window to draw into: one named by "-window-id"
// first, then one named by `environmentWindow` (the host's XSCREENSAVER_WINDOW, null or empty
// when unset), even when "-root" is given as well, because hosts pass "-root" together with
// their own window; then the root window for "-root"; else a window of our own. Throws
// std::invalid_argument with a one-line message for an unknown option or a missing or
// malformed value.
HostOptions ParseHostArguments(const std::vector<std::string>& arguments,
                               const char* environmentWindow);

// The option an argument names: "--name" and "-name" both give "name"; anything else "".
std::string OptionName(const std::string& argument);

// An X window id in decimal or, with "0x", in hexadecimal. Throws std::invalid_argument unless
// the whole text is such a number between 1 and 0xFFFFFFFF.
unsigned long ParseWindowId(const std::string& text);

// A frame delay in microseconds: decimal digits only, at most ten seconds. Throws
// std::invalid_argument otherwise.
uint64_t ParseFrameDelay(const std::string& text);

// The usage text of the module named `moduleName`, several lines.
std::string HostUsage(const std::string& moduleName);
