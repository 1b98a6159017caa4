/*
 * Chooses the per-user folder for runtime files and turns the display name into a file name part.
 * The folder from the environment and the fallback under /tmp go through the same ownership and
 * permission check, and an empty result means refusal with the reason in `why`.
 */
#include "platform/RuntimeFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

bool IsPrivateFolder(const std::string& folder, uid_t owner, std::string& why) {
    struct stat info {};
    // lstat does not follow links, so a link is refused even when it points to a private folder.
    if (lstat(folder.c_str(), &info) != 0) {
        why = folder + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        why = folder + " is not a folder";
        return false;
    }
    if (info.st_uid != owner) {
        why = folder + " belongs to user " + std::to_string(info.st_uid);
        return false;
    }
    // Only write access matters: mode 0755 passes, 0775 does not.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        why = folder + " may be written by other users";
        return false;
    }
    return true;
}

std::string PrivateRuntimeFolder(std::string& why) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder;
    if (runtime != nullptr && runtime[0] == '/') {
        folder = runtime;
    } else {
        folder = "/tmp/quindle-" + std::to_string(getuid());
        // Fails when the name is taken; the check below decides whether what is there is ours.
        mkdir(folder.c_str(), 0700);
    }
    return IsPrivateFolder(folder, getuid(), why) ? folder : std::string();
}

std::string DisplayFileKey() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr) {
        return "";
    }
    std::string key = display;
    // ":0" and ":0.0" are the same display.
    const size_t colon = key.rfind(':');
    // The search starts at the last colon so that dots in a host name survive: "pc.lan:0.1"
    // becomes "pc.lan:0".
    const size_t dot = key.find('.', colon == std::string::npos ? 0 : colon);
    if (colon != std::string::npos && dot != std::string::npos) {
        key.erase(dot);
    }
    for (char& c : key) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != ':') {
            c = '_';
        }
    }
    return key;
}

}  // namespace platform
