/*
 * Registers a running program in a locked file that holds its process id, and stops such a program
 * from another process. The lock, not the file's presence or content, tells whether the program
 * runs; the id only says where to send the signal. The constructor takes the lock before it writes
 * the id, and the stopping side takes a shared lock on the same file to learn that the owner is
 * gone.
 */
#include "platform/RunningInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/Clock.h"
#include "platform/RuntimeFolder.h"

namespace platform {

namespace {

constexpr uint64_t kPollMicroseconds = 20000;

std::string RecordPath(const std::string& name, std::string& why) {
    const std::string folder = PrivateRuntimeFolder(why);
    return folder.empty() ? std::string() : folder + "/" + name + ".pid";
}

// The process id in the record; 0 while the file holds none yet (its owner writes it right after
// taking the lock).
pid_t ReadProcessId(int fd) {
    // Reading at most 31 of the 32 zeroed bytes leaves a terminating zero for strtol.
    char text[32] = {};
    const ssize_t length = pread(fd, text, sizeof text - 1, 0);
    if (length <= 0) {
        return 0;
    }
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    // The newline proves that the number is complete: "12" from a half-written "1234\n" counts as
    // no id yet. Ids below 2 are refused because kill gives 0 and negative values the meaning of
    // process groups.
    return end != text && *end == '\n' && pid > 1 ? pid_t(pid) : 0;
}

}  // namespace

// Works byte by byte, and different texts can share a key: "a b" and "a_b" both give "a_b".
std::string FileNameKey(const std::string& text) {
    std::string key = text;
    for (char& c : key) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') {
            c = '_';
        }
    }
    return key;
}

RunningInstance::RunningInstance(const std::string& name) {
    const std::string path = RecordPath(name, why_);
    if (path.empty()) {
        return;
    }
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        why_ = path + ": " + std::strerror(errno);
        return;
    }
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            outcome_ = Outcome::AlreadyRunning;
        } else {
            why_ = path + ": " + std::strerror(errno);
        }
        return;
    }
    const std::string pid = std::to_string(getpid()) + "\n";
    // Truncating comes first so that a longer id from an earlier run leaves no digits behind the
    // new one. This is done only under the lock, since the file may otherwise belong to a running
    // program.
    if (ftruncate(fd_, 0) != 0 || pwrite(fd_, pid.data(), pid.size(), 0) != ssize_t(pid.size())) {
        why_ = path + ": " + std::strerror(errno);
        return;
    }
    outcome_ = Outcome::Registered;
}

RunningInstance::~RunningInstance() {
    if (fd_ >= 0) {
        if (outcome_ == Outcome::Registered) {
            // An empty record tells a stop that comes too late that nothing is left to stop.
            (void)ftruncate(fd_, 0);
        }
        close(fd_);
    }
}

StopOutcome StopRunningInstance(const std::string& name, int timeoutMilliseconds,
                                std::string& why) {
    const std::string path = RecordPath(name, why);
    if (path.empty()) {
        return StopOutcome::Failed;
    }
    // Opened without O_CREAT, so asking for a stop never makes a record; a missing file means
    // nothing is running.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ENOENT) {
            return StopOutcome::NoneRunning;
        }
        why = path + ": " + std::strerror(errno);
        return StopOutcome::Failed;
    }
    const uint64_t deadline =
        MonotonicMicroseconds() + uint64_t(std::max(0, timeoutMilliseconds)) * 1000;
    StopOutcome outcome = StopOutcome::StillRunning;
    bool signalled = false;
    for (;;) {
        // The shared lock is refused as long as the owner holds its exclusive one. Getting it
        // before a signal was sent means the record was left over.
        if (flock(fd, LOCK_SH | LOCK_NB) == 0) {
            outcome = signalled ? StopOutcome::Stopped : StopOutcome::NoneRunning;
            break;
        }
        // The signal goes out once; while the record has no id yet, the next round reads it again.
        if (!signalled) {
            if (const pid_t pid = ReadProcessId(fd)) {
                if (kill(pid, SIGTERM) != 0) {
                    why = "process " + std::to_string(pid) + ": " + std::strerror(errno);
                    outcome = StopOutcome::Failed;
                    break;
                }
                signalled = true;
            }
        }
        const uint64_t now = MonotonicMicroseconds();
        if (now >= deadline) {
            break;
        }
        // The sleep is cut at the deadline so that one last lock attempt follows it: a timeout of
        // 50 ms tries at about 0, 20, 40 and 50 ms.
        SleepUntilMicroseconds(std::min(deadline, now + kPollMicroseconds));
    }
    close(fd);
    return outcome;
}

}  // namespace platform
