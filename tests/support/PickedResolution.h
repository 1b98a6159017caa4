#pragma once

// The resolution a user picks in the settings window, stored as the window stores it: the item
// of the mode in the list the window shows for the display that is open. Header only: its test
// program links the settings window's library and the module.

#include <cstdint>
#include <string>

#include "saver/ondrelle/Ondrelle.h"
#include "settings/SettingsStore.h"
#include "shell/window/ResolutionList.h"
#include "shell/window/Settings.h"

namespace testing_support {

// Stores the first mode of `width` x `height` at `refreshRate` Hz in the list as Ondrelle's
// picked resolution in the settings folder `folder`; the item's number in the list, or -1 when
// the list does not offer such a mode.
inline int PickResolution(const std::string& folder, uint32_t width, uint32_t height,
                          uint32_t refreshRate) {
    const ResolutionList list = FillResolutionList(*x11::OpenXrandrDisplayModes());
    int wanted = -1;
    for (size_t k = 1; k < list.items.size() && wanted < 0; ++k) {
        const DisplayMode& mode = list.modeTable[k - 1];
        if (mode.width == width && mode.height == height && mode.refreshRate == refreshRate) {
            wanted = int(k);
        }
    }
    if (wanted < 0) {
        return wanted;
    }
    settings::SettingsStore store(folder);
    if (!store.OpenKey(SettingsKey(Ondrelle()), true)) {
        return -1;
    }
    store.WriteInteger("resolution", wanted);
    store.WriteInteger("sound", 1);
    store.WriteString("customize", "");
    store.Commit();
    return wanted;
}

}  // namespace testing_support
