/*
 * Looks for a module's data folder at fixed places relative to the program and moves the process
 * there.
 */
#include "shell/DataFolder.h"

#include <sys/stat.h>

#include "system/SystemInfo.h"

namespace {

bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string FindDataFolder(const std::string& programFolder, const std::string& moduleName) {
    // Order decides: the empty prefix lets a folder beside the program win; from /usr/bin/ the
    // second prefix leads to /usr/share/quindle/.
    for (const char* relative : {"", "../share/quindle/", "../../share/quindle/"}) {
        const std::string folder = programFolder + relative + moduleName;
        if (IsFolder(folder)) {
            return folder;
        }
    }
    return "";
}

bool EnterDataFolder(const std::string& moduleName) {
    const std::string folder = FindDataFolder(sys::ExecutableFolder(), moduleName);
    return !folder.empty() && sys::SetCurrentFolder(folder);
}
