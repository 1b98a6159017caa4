#pragma once

#include <cstdint>
#include <vector>

#include "base/IconImage.h"

// The programs' icon: overlapping faint quads of colour added together on a dark rounded
// square, like a moment of the effect. `size` × `size` pixels of 8-bit RGBA, top row first,
// transparent outside the square. Window managers, the desktop's menus and the package use it.
std::vector<uint8_t> AppIconPixels(int size);

// The sizes the icon is drawn and installed in.
constexpr int kAppIconSizes[] = {16, 32, 48, 128};

// The icon in every size of kAppIconSizes, for windows.
std::vector<IconImage> AppIcons();
