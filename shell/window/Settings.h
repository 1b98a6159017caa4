#pragma once

#include <cstdint>
#include <string>

#include "base/StringList.h"
#include "settings/SettingsStore.h"

// The values of the settings controls that the store keeps.
struct SettingsValues {
    int resolutionIndex = 0;   // selected item of `res`; -1 when none is selected
    bool soundChecked = true;  // the `sound` box, checked in the design
    StringList customLines;    // the lines of `customStrings`
};

class SaverModule;

// "SOFTWARE\morvanta\" followed by the module's name.
std::string SettingsKey(const SaverModule& module);

// The control values from the store, for a resolution list of `resolutionItemCount` items
// ("desktop resolution" included). Without a key: item 0, sound checked, the module's default
// customisation. A stored index the list does not have gives -1. Empty lines are replaced by the
// module's defaults, and ApplyCustomization sees the result. Throws the store's read errors
// ("Failed to get data for '%s'", "Invalid data type for '%s'") and damaged-file errors, among
// them a key file that is not a regular file (a FIFO, a link to a device).
SettingsValues LoadSettings(settings::SettingsStore& store, SaverModule& module,
                            int resolutionItemCount);

// Writes `resolution`, `sound` (1 or 0) and `customize` (comma text) in that order and commits
// them together. Throws "Failed to set data for '%s'" naming the value that could not be kept;
// then the key's file is unchanged.
void SaveSettings(settings::SettingsStore& store, const SaverModule& module,
                  const SettingsValues& values);
