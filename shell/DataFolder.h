#pragma once

#include <string>

// The module's data folder: beside the program in the build tree, or in the shared data folder of
// an installed layout, with the program in bin/ or in a folder two levels below the prefix (such
// as libexec/xscreensaver/). `programFolder` ends in a separator. The first folder that exists,
// or an empty string when none does.
std::string FindDataFolder(const std::string& programFolder, const std::string& moduleName);

// Makes the running program's data folder for the module `moduleName` the current folder, so
// data files open by relative name. False when there is none; the current folder is then left as
// it is.
bool EnterDataFolder(const std::string& moduleName);
