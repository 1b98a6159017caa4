/*
 * Turns the display's modes into the texts of the resolution list and the table behind them, and
 * maps a selected item back to its mode. Both directions rely on item k standing for table entry k
 * - 1.
 */
#include "shell/window/ResolutionList.h"

#include <algorithm>

std::string ModeItemText(const DisplayMode& mode) {
    std::string text = std::to_string(mode.width) + "x" + std::to_string(mode.height) + "x" +
                       std::to_string(mode.bitsPerPixel);
    if (mode.refreshRate != 0) {
        text += "  " + std::to_string(mode.refreshRate) + "Hz";
    }
    return text;
}

bool IsListedMode(const DisplayMode& mode) {
    return mode.bitsPerPixel > 8 && mode.width > 600 && mode.width < 1601;
}

ResolutionList BuildResolutionList(const std::vector<DisplayMode>& modes) {
    ResolutionList list;
    list.items.push_back("desktop resolution");
    size_t entries = 0;
    for (const DisplayMode& mode : modes) {
        // Tested before the write below, so `entries` never indexes past the table.
        if (entries == list.modeTable.size()) {
            break;  // items and entries stay parallel, so a mode without an entry is not listed
        }
        if (IsListedMode(mode)) {
            list.items.push_back(ModeItemText(mode));
            list.modeTable[entries++] = mode;
        }
    }
    return list;
}

ResolutionList FillResolutionList(x11::DisplayModeDriver& driver) {
    return BuildResolutionList(driver.Modes());
}

DisplayMode RequestedDisplayMode(int selectedIndex, const ModeTable& modeTable, int itemCount) {
    // Item 0 has no entry, hence the - 1: with 4 items, index 3 gives modeTable[2] and index 4
    // gives zeros. With no items the limit is -1 and every index is refused.
    const int filledEntries = std::min(itemCount - 1, kModeTableSize);
    if (selectedIndex < 1 || selectedIndex > filledEntries) {
        return DisplayMode{};
    }
    return modeTable[static_cast<size_t>(selectedIndex - 1)];
}
