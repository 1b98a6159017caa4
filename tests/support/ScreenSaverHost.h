#pragma once

// The real screen-saver host the whole-process tests start: XScreenSaver, which refuses to run
// as root, so a root test runs it and its command tool as nobody.

#include <sys/types.h>

#include <string>
#include <vector>

namespace testing_support {

inline const std::string kHostDaemon = "/usr/bin/xscreensaver";
inline const std::string kHostCommand = "/usr/bin/xscreensaver-command";
inline const std::string kSetpriv = "/usr/bin/setpriv";
constexpr int kNobody = 65534;

// `argv` as the host's user runs it: through setpriv as nobody when this process is root.
std::vector<std::string> Unprivileged(std::vector<std::string> argv);

// Live processes whose first argument is `program`; zombies have no arguments and do not count.
std::vector<pid_t> ProcessesOf(const std::string& program);

// Makes `parent`/home for the host's user, with host settings that run only `module` (with
// --root) and blank nothing themselves; the folder's path, or "" when it cannot be made.
std::string MakeHostHome(const std::string& parent, const std::string& module);

// Orphans of the host's processes come to this process while it lives, so the test can reap
// them and read how a module ended once the host's drawing process has gone; whatever is left
// is reaped at the end.
class AdoptOrphans {
  public:
    AdoptOrphans();
    ~AdoptOrphans();
    AdoptOrphans(const AdoptOrphans&) = delete;
    AdoptOrphans& operator=(const AdoptOrphans&) = delete;
};

}  // namespace testing_support
