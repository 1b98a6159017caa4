#include "shell/qualification/DisplayModeSelection.h"

#include <stdexcept>

namespace {

bool SameSize(const DisplayMode& a, const DisplayMode& b) {
    return a.width == b.width && a.height == b.height;
}

bool SameSizeAndDepth(const DisplayMode& a, const DisplayMode& b) {
    return SameSize(a, b) && a.bitsPerPixel == b.bitsPerPixel;
}

}  // namespace

DisplayModeMatch FindDisplayMode(const std::vector<DisplayMode>& modes,
                                 const DisplayMode& requested) {
    // The very mode behind the chosen item, when the display still lists it: equal values may
    // stand for different modes.
    if (requested.id != 0) {
        for (size_t i = 0; i < modes.size(); ++i) {
            if (modes[i].id == requested.id && modes[i] == requested) {
                return DisplayModeMatch{static_cast<int>(i), 1};
            }
        }
    }
    using Test = bool (*)(const DisplayMode&, const DisplayMode&);
    const Test passes[] = {
        [](const DisplayMode& a, const DisplayMode& b) { return a == b; },
        SameSizeAndDepth,
        SameSize,
    };
    for (int pass = 0; pass < 3; ++pass) {
        for (size_t i = 0; i < modes.size(); ++i) {
            if (passes[pass](modes[i], requested)) {
                return DisplayModeMatch{static_cast<int>(i), pass + 1};
            }
        }
    }
    return DisplayModeMatch{};
}

std::string DisplayModeStatusLine(const DisplayMode* setMode) {
    if (setMode == nullptr) {
        return "Using desktop resolution";
    }
    return "Resolution set to " + std::to_string(setMode->width) + "x" +
           std::to_string(setMode->height) + "x" + std::to_string(setMode->bitsPerPixel) + "x" +
           std::to_string(setMode->refreshRate);
}

std::string SetDisplayMode(const DisplayMode& requested, x11::DisplayModeDriver& driver,
                           x11::Control& window,
                           const std::function<void()>& processPendingMessages) {
    // A width below 1 matches no listed mode: it asks for the desktop's mode to stay.
    if (requested.width < 1) {
        processPendingMessages();
        return DisplayModeStatusLine(nullptr);
    }
    const std::vector<DisplayMode> modes = driver.Modes();
    const DisplayModeMatch match = FindDisplayMode(modes, requested);
    if (match.index < 0) {
        throw std::runtime_error("Selected resolution not found!");
    }
    // The mode is set as the driver listed it, with its own depth and rate.
    const DisplayMode& chosen = modes[size_t(match.index)];
    if (!driver.Change(chosen)) {
        throw std::runtime_error("Change resolution failed!");
    }
    window.SetSize(static_cast<int>(requested.width), static_cast<int>(requested.height));
    processPendingMessages();
    return DisplayModeStatusLine(&chosen);
}
