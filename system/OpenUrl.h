#pragma once

#include <string>

namespace sys {

// Asks the desktop to open `address` (a web page in the user's browser) through `xdg-open`,
// found on PATH. The address is handed over as one argument, never through a shell. The opener
// runs detached: this returns at once, its outcome is not looked at, and no child process of
// ours is left behind. Only standard input, output and error are passed on to it.
void OpenUrl(const std::string& address);

}  // namespace sys
