#pragma once

#include <memory>
#include <vector>

#include "platform/DisplayMode.h"

namespace platform {

// The modes of the primary output and the one switch between them. Tests hand the shell a
// scripted list; the real one talks to the X server through XRandR.
class DisplayModeDriver {
public:
    virtual ~DisplayModeDriver() = default;

    // Every mode of the primary output, in the order the server reports them.
    virtual std::vector<DisplayMode> Modes() = 0;

    // A temporary switch to one of the modes that Modes() returned. False when refused.
    virtual bool Change(const DisplayMode& mode) = 0;

    // Back to the mode the desktop had before the first Change; nothing when none happened.
    virtual void RestoreDefault() = 0;
};

// The XRandR driver on the current X display.
std::unique_ptr<DisplayModeDriver> OpenXrandrDisplayModes();

}  // namespace platform
