#pragma once

#include <functional>
#include <string>
#include <vector>

#include "x11/Control.h"
#include "x11/DisplayMode.h"
#include "x11/DisplayModes.h"

// The first listed mode that matches the request, looked for in three passes over the whole
// list: all four values, then width, height and bits per pixel, then width and height. A request
// that carries the driver's id finds the mode with that id and those values first (pass 1).
struct DisplayModeMatch {
    int index = -1;  // -1 when no pass matched
    int pass = 0;    // 1, 2 or 3; 0 when no pass matched
};
DisplayModeMatch FindDisplayMode(const std::vector<DisplayMode>& modes,
                                 const DisplayMode& requested);

// The first status line: "Using desktop resolution", or the values of the mode that was set.
std::string DisplayModeStatusLine(const DisplayMode* setMode);

// Switches the display to the listed mode closest to `requested` and gives the window that
// size; a requested width below 1 keeps the desktop's mode and the window's size. Lets pending
// window messages run either way, and returns the first status line. Throws
// "Selected resolution not found!" or "Change resolution failed!" with the display untouched.
std::string SetDisplayMode(const DisplayMode& requested, x11::DisplayModeDriver& driver,
                           x11::Control& window,
                           const std::function<void()>& processPendingMessages);
