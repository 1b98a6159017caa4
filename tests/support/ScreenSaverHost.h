#pragma once

// The real screen-saver host the whole-process tests start: XScreenSaver, which refuses to run
// as root, so a root test runs it and its command tool as nobody.

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/Process.h"  // AdoptOrphans, which the hosts' tests use

namespace testing_support {

inline const std::string kHostDaemon = "/usr/bin/xscreensaver";
inline const std::string kHostCommand = "/usr/bin/xscreensaver-command";
inline const std::string kSetpriv = "/usr/bin/setpriv";
constexpr int kNobody = 65534;

// `argv` as the host's user runs it: through setpriv as nobody when this process is root.
std::vector<std::string> Unprivileged(std::vector<std::string> argv);

// Live processes of this test's own tree (its descendants, and with AdoptOrphans the orphans
// of its hosts) whose first argument is `program`; zombies have no arguments and do not count.
// Another host or saver on the machine, a developer's own, never does.
std::vector<pid_t> ProcessesOf(const std::string& program);

// Makes `parent`/home for the host's user, with host settings that run only `module` (with
// --root) and blank nothing themselves; the folder's path, or "" when it cannot be made.
std::string MakeHostHome(const std::string& parent, const std::string& module);

}  // namespace testing_support
