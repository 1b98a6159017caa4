/*
 * Prepares and watches a screen-saver host for tests: it wraps a command so that root drops to
 * nobody, writes the host's home folder and settings, finds processes by scanning /proc, and makes
 * this process the adoptive parent of orphans. When the test runs as root, the home folder is
 * handed to the same user the command is run as.
 */
#include "tests/support/ScreenSaverHost.h"

#include <dirent.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace testing_support {

std::vector<std::string> Unprivileged(std::vector<std::string> argv) {
    if (geteuid() == 0) {
        // The closing "--" ends setpriv's own options, so those of the wrapped program reach it
        // untouched.
        argv.insert(argv.begin(), {kSetpriv, "--reuid=" + std::to_string(kNobody),
                                   "--regid=" + std::to_string(kNobody), "--clear-groups", "--"});
    }
    return argv;
}

std::vector<pid_t> ProcessesOf(const std::string& program) {
    std::vector<pid_t> found;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) {
        return found;
    }
    while (dirent* entry = readdir(proc)) {
        // atoi gives 0 for entries that do not begin with a number, which drops the names that are
        // not processes.
        const pid_t pid = pid_t(std::atoi(entry->d_name));
        if (pid <= 0) {
            continue;
        }
        std::ifstream in("/proc/" + std::string(entry->d_name) + "/cmdline");
        std::string first;
        // The arguments in cmdline are separated by zero bytes, so reading up to the first one
        // yields the program as it was started.
        std::getline(in, first, '\0');
        if (first == program) {
            found.push_back(pid);
        }
    }
    closedir(proc);
    return found;
}

std::string MakeHostHome(const std::string& parent, const std::string& module) {
    const std::string home = parent + "/home";
    const std::string settings = home + "/.xscreensaver";
    // mkdir also fails when the folder exists, so each parent can be used only once.
    if (mkdir(home.c_str(), 0755) != 0) {
        return "";
    }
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

AdoptOrphans::AdoptOrphans() {
    prctl(PR_SET_CHILD_SUBREAPER, 1);
}

AdoptOrphans::~AdoptOrphans() {
    // This takes the status of any child that has ended, including one a Process object still
    // tracks, so read the statuses you need first. Children still running end the loop.
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}

}  // namespace testing_support
