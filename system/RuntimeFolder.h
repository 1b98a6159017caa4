#pragma once

#include <sys/types.h>
#include <string>

namespace sys {

// The user's folder for run-time files (locks, the record of the desktop's display mode):
// $XDG_RUNTIME_DIR, or /tmp/quindle-UID created private. Another user could plant either
// beforehand, so it is used only when it is a real folder, owned by this user and writable by
// no one else. Empty when it is not; `why` then says what is wrong with it.
std::string PrivateRuntimeFolder(std::string& why);

// The check above for any folder: a folder (not a link to one) owned by `owner` that neither its
// group nor others may write to. False with the reason in `why` otherwise.
bool IsPrivateFolder(const std::string& folder, uid_t owner, std::string& why);

// The display that the X display name `name` reaches, as it can appear in a file name, so that
// one display has one lock and one record however it is named: "host:N" without the screen
// number, with ":N" for the local display N (":N", ":N.0", "unix:N", "unix/host:N" and
// "localhost/unix:N" all reach it through its socket) and every character other than letters,
// digits, '.', '-' and ':' made '_'. A name it does not understand is only made safe.
std::string DisplayKey(const std::string& name);

// DisplayKey of $DISPLAY; empty without $DISPLAY.
std::string DisplayFileKey();

}  // namespace sys
