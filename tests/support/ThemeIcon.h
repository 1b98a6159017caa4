#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "XClient.h"

namespace testing_support {

// An 8-bit RGBA PNG file, top row first; empty when the file cannot be read.
struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};
RgbaPicture ReadRgbaPng(const std::string& path);

// Compares every size of the window's _NET_WM_ICON with the PNG of that size in the icon theme
// folder `themeDir` (…/icons/hicolor, NxN/apps/quindle.png). "" when the window has an icon and
// every size matches pixel for pixel; otherwise what differs, for the failure message.
std::string IconDifferenceFromTheme(XClient& x, Window window, const std::string& themeDir);

}  // namespace testing_support
