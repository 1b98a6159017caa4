#pragma once

#include <string>
#include <vector>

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
    std::string displayName;  // empty: the DISPLAY environment variable's
};

// Reads the arguments after the program name. Options take one or two dashes: "-window-id ID",
// "-root", "-fps", "-display NAME", "-help". A window named by "-window-id" comes first, then one
// named by `environmentWindow` (the host's XSCREENSAVER_WINDOW, null or empty when unset), then
// "-root"; with none of them the run makes a window of its own. Throws std::invalid_argument with
// a one-line message for an unknown option, a missing or malformed value, or "-root" together
// with "-window-id".
HostOptions ParseHostArguments(const std::vector<std::string>& arguments,
                               const char* environmentWindow);

// An X window id in decimal or, with "0x", in hexadecimal. Throws std::invalid_argument unless
// the whole text is such a number between 1 and 0xFFFFFFFF.
unsigned long ParseWindowId(const std::string& text);

// The usage text, several lines.
std::string HostUsage();
