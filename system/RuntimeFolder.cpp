#include "system/RuntimeFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace sys {

bool IsPrivateFolder(const std::string& folder, uid_t owner, std::string& why) {
    struct stat info {};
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

namespace {

std::string SafeForFileName(std::string text) {
    for (char& c : text) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != ':') {
            c = '_';
        }
    }
    return text;
}

bool AllDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

std::string Lowered(std::string text) {
    for (char& c : text) {
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

}  // namespace

std::string DisplayKey(const std::string& name) {
    // [protocol/][host]:number[.screen]
    const size_t colon = name.rfind(':');
    if (colon == std::string::npos) {
        return SafeForFileName(name);
    }
    const std::string tail = name.substr(colon + 1);
    const size_t dot = tail.find('.');
    std::string number = tail.substr(0, dot);
    if (!AllDigits(number) || (dot != std::string::npos && !AllDigits(tail.substr(dot + 1)))) {
        return SafeForFileName(name);
    }
    // The library reads the number as a number: ":07" is display 7.
    number.erase(0, std::min(number.find_first_not_of('0'), number.size() - 1));
    std::string host = name.substr(0, colon);
    std::string protocol;
    // A host that begins with '/' is the path of a socket, slashes and all.
    const size_t slash = host.rfind('/');
    if (!host.empty() && host[0] != '/' && slash != std::string::npos) {
        protocol = Lowered(host.substr(0, slash));
        host = host.substr(slash + 1);
    }
    host = Lowered(host);
    if (host.empty() || host == "unix" || protocol == "unix" || protocol == "local") {
        return ":" + number;
    }
    // A name over the network stays a display of its own, even "localhost:N" or this machine's
    // own name: such a port is where a remote login forwards another machine's display (ssh
    // puts its proxies at localhost:10 and up), so it may well not be the local display N.
    return SafeForFileName(host) + ":" + number;
}

std::string DisplayFileKey() {
    const char* display = std::getenv("DISPLAY");
    return display == nullptr ? std::string() : DisplayKey(display);
}

}  // namespace sys
