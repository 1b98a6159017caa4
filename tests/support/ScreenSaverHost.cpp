/*
 * Prepares the ground for running the real host from a test: a command line with lowered rights, a
 * home folder with settings, and a search for the processes that result. Rights and file ownership
 * follow the same check for root, so the user the host runs as also owns its home.
 */
#include "tests/support/ScreenSaverHost.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "tests/support/Process.h"

namespace testing_support {

std::vector<std::string> Unprivileged(std::vector<std::string> argv) {
    if (geteuid() == 0) {
        // The closing "--" keeps setpriv from reading the program's own options as its own.
        argv.insert(argv.begin(), {kSetpriv, "--reuid=" + std::to_string(kNobody),
                                   "--regid=" + std::to_string(kNobody), "--clear-groups", "--"});
    }
    return argv;
}

std::vector<pid_t> ProcessesOf(const std::string& program) {
    std::vector<pid_t> found;
    for (pid_t pid : DescendantsOf(getpid())) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline");
        std::string first;
        // Arguments in cmdline end with a zero byte, so this reads just the first; it must equal
        // the program's path in full.
        std::getline(in, first, '\0');
        if (first == program) {
            found.push_back(pid);
        }
    }
    return found;
}

std::string MakeHostHome(const std::string& parent, const std::string& module) {
    const std::string home = parent + "/home";
    const std::string settings = home + "/.xscreensaver";
    // A home folder that already exists also fails here, so each call needs a fresh parent.
    if (mkdir(home.c_str(), 0755) != 0) {
        return "";
    }
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // owner changes.
    std::ofstream(settings) << "mode: one\n"
                               "selected: 0\n"
                               "timeout: 0:30:00\n"
                               "lock: False\n"
                               "fade: False\n"
                               "unfade: False\n"
                               "splash: False\n"
                               "dpmsEnabled: False\n"
                               "programs: \"Ondrelle\" "
                            << module << " --root \\n\n";
    if (geteuid() == 0 && (chown(settings.c_str(), kNobody, kNobody) != 0 ||
                           chown(home.c_str(), kNobody, kNobody) != 0)) {
        return "";
    }
    return home;
}

}  // namespace testing_support
