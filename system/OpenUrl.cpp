#include "system/OpenUrl.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace sys {

namespace {

// The places execvp would try, worked out before fork so that the child only calls functions
// that are safe between fork and exec.
std::vector<std::string> OpenerCandidates() {
    const std::string program = "xdg-open";
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    std::vector<std::string> candidates;
    size_t start = 0;
    while (true) {
        size_t end = folders.find(':', start);
        std::string folder = folders.substr(start, end == std::string::npos ? end : end - start);
        candidates.push_back((folder.empty() ? std::string(".") : folder) + "/" + program);
        if (end == std::string::npos) {
            return candidates;
        }
        start = end + 1;
    }
}

// Runs in the grandchild: a clean process for the opener, detached from our session.
[[noreturn]] void ExecOpener(const std::vector<const char*>& candidates, char* const argv[],
                             long maxDescriptors) {
    if (close_range(3, ~0U, 0) != 0) {
        for (long fd = 3; fd < maxDescriptors; ++fd) {
            close(static_cast<int>(fd));
        }
    }
    struct sigaction defaultAction = {};
    defaultAction.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) {
        sigaction(signal, &defaultAction, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    setsid();
    for (const char* candidate : candidates) {
        execv(candidate, argv);
    }
    _exit(127);
}

}  // namespace

void OpenUrl(const std::string& address) {
    const std::vector<std::string> candidates = OpenerCandidates();
    std::vector<const char*> candidatePointers;
    for (const std::string& candidate : candidates) {
        candidatePointers.push_back(candidate.c_str());
    }
    std::string program = "xdg-open";
    std::string argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    const long maxDescriptors = sysconf(_SC_OPEN_MAX);

    // Fork twice: the middle child ends at once and is reaped here, so the opener, however long it
    // runs, becomes the init process's child and never a zombie of ours.
    pid_t child = fork();
    if (child < 0) {
        return;
    }
    if (child == 0) {
        pid_t grandchild = fork();
        if (grandchild == 0) {
            ExecOpener(candidatePointers, argv, maxDescriptors);
        }
        _exit(0);
    }
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace sys
