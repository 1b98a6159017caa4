#pragma once

#include <array>
#include <string>
#include <vector>

#include "base/StringList.h"
#include "x11/DisplayMode.h"
#include "x11/DisplayModes.h"

constexpr int kModeTableSize = 500;
using ModeTable = std::array<DisplayMode, kModeTableSize>;

// The items of `res` and the display modes behind them: items[0] is "desktop resolution",
// items[k] for k >= 1 shows modeTable[k - 1]. Entries beyond the listed modes stay zero.
struct ResolutionList {
    StringList items;
    ModeTable modeTable{};
};

// "WxHxB", followed by two spaces, the rate and "Hz" when the refresh rate is known (not 0).
std::string ModeItemText(const DisplayMode& mode);

// Modes worth offering: more than 8 bits per pixel, 601 to 1600 pixels wide.
bool IsListedMode(const DisplayMode& mode);

// The list from the modes in the order the display reports them; equal modes stay separate
// items. Only the first 500 listed modes fit the table, and a mode without an entry gets no item.
ResolutionList BuildResolutionList(const std::vector<DisplayMode>& modes);
ResolutionList FillResolutionList(x11::DisplayModeDriver& driver);

// The mode a saver run asks for: the entry behind a selected display-mode item, or all zeros
// (keep the desktop's mode) for item 0, no selection (-1) or an index the list does not have.
// `itemCount` is the number of items of `res`, "desktop resolution" included.
DisplayMode RequestedDisplayMode(int selectedIndex, const ModeTable& modeTable, int itemCount);
