#include "platform/DisplayModeGuardian.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/DisplayModes.h"

namespace platform {

namespace {

// The longest the guardian may take to restore once the run is over, so that a stuck X
// server can never keep it alive.
constexpr unsigned kRestoreSeconds = 10;

bool RecordExists(const std::string& path) {
    return !path.empty() && access(path.c_str(), F_OK) == 0;
}

[[noreturn]] void Guard(int pipe, const std::string& recordPath) {
    prctl(PR_SET_NAME, "quindle-guard");
    // A terminal's Ctrl+C or hang-up reaches the whole process group: the guardian must
    // outlive the run it guards, and it ends on its own right after.
    for (int signal : {SIGINT, SIGHUP, SIGTERM, SIGQUIT, SIGPIPE}) {
        std::signal(signal, SIG_IGN);
    }
    char byte = 0;
    while (true) {
        const ssize_t count = read(pipe, &byte, 1);
        if (count == 0 || (count < 0 && errno != EINTR)) {
            break;
        }
    }
    alarm(kRestoreSeconds);
    if (RecordExists(recordPath)) {
        RestoreRecordedMode(recordPath);
    }
    // No exit handlers: they belong to the run, not to this copy of it.
    _exit(0);
}

}  // namespace

std::unique_ptr<DisplayModeGuardian> DisplayModeGuardian::Start(const std::string& recordPath) {
    if (recordPath.empty()) {
        return nullptr;  // without a private folder there is no record to restore from
    }
    if (RecordExists(recordPath)) {
        RestoreRecordedMode(recordPath);
    }
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        return nullptr;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        close(ends[0]);
        close(ends[1]);
        return nullptr;
    }
    if (pid == 0) {
        close(ends[1]);
        Guard(ends[0], recordPath);
    }
    close(ends[0]);
    return std::unique_ptr<DisplayModeGuardian>(new DisplayModeGuardian(ends[1], pid));
}

DisplayModeGuardian::~DisplayModeGuardian() {
    close(pipe_);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace platform
