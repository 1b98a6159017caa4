#include "system/RunningInstance.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "system/Clock.h"
#include "system/FileReplacement.h"
#include "system/RegularFile.h"
#include "system/RuntimeFolder.h"

namespace sys {

namespace {

constexpr uint64_t kPollMicroseconds = 10000;

std::string RecordPath(const std::string& name, std::string& why) {
    const std::string folder = PrivateRuntimeFolder(why);
    return folder.empty() ? std::string() : folder + "/" + name + ".pid";
}

std::string NotRegular(const std::string& path, mode_t mode) {
    return path + " is " + KindOfFile(mode) + ", not a regular file";
}

enum class Opening { Opened, Missing, Bad, Failed };

// Opens the record only as the regular file it must be: never following a link, and never
// waiting (a FIFO in its place would wait for a writer forever); what stands there is checked on
// the open descriptor, so it cannot change between the check and the use.
Opening OpenRecord(const std::string& path, int flags, FileDescriptor& record, std::string& why) {
    record.Reset(open(path.c_str(), flags | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600));
    struct stat info {};
    if (record.get() < 0) {
        const int error = errno;
        if (error == ENOENT) {
            return Opening::Missing;
        }
        // A link (ELOOP), a folder opened for writing (EISDIR), a socket (ENXIO): say what is
        // there.
        if (lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            why = NotRegular(path, info.st_mode);
            return Opening::Bad;
        }
        why = path + ": " + std::strerror(error);
        return Opening::Failed;
    }
    if (fstat(record.get(), &info) != 0) {
        why = path + ": " + std::strerror(errno);
        record.Reset(-1);
        return Opening::Failed;
    }
    if (!S_ISREG(info.st_mode)) {
        why = NotRegular(path, info.st_mode);
        record.Reset(-1);
        return Opening::Bad;
    }
    return Opening::Opened;
}

// The process that holds the write lock of the record into `holder`, 0 when none does. False,
// with the reason, when the kernel cannot say or names no process this one can see.
bool FindLockHolder(int record, const std::string& path, pid_t& holder, std::string& why) {
    struct flock query {};
    query.l_type = F_WRLCK;
    query.l_whence = SEEK_SET;
    if (fcntl(record, F_GETLK, &query) != 0) {
        why = path + ": " + std::strerror(errno);
        return false;
    }
    if (query.l_type == F_UNLCK) {
        holder = 0;
        return true;
    }
    if (query.l_pid <= 0) {
        why = path + " is locked by a process outside this one's view";
        return false;
    }
    holder = query.l_pid;
    return true;
}

enum class Signal { Sent, HolderGone, Failed };

// Sends SIGTERM to `pid` only if it still holds the record's lock after the process has been
// pinned by a pidfd: a pidfd cannot reach a later process that reuses the number, so the one
// signalled is the one that held the lock at the second look. Kernels without pidfds (before
// 5.3) leave open only the instant between that look and kill().
Signal SignalLockHolder(int record, const std::string& path, pid_t pid, std::string& why) {
    FileDescriptor process(int(syscall(SYS_pidfd_open, pid, 0)));
    if (process.get() < 0 && errno != ENOSYS) {
        if (errno == ESRCH) {
            return Signal::HolderGone;
        }
        why = "process " + std::to_string(pid) + ": " + std::strerror(errno);
        return Signal::Failed;
    }
    pid_t holder = 0;
    if (!FindLockHolder(record, path, holder, why)) {
        return Signal::Failed;
    }
    if (holder != pid) {
        return Signal::HolderGone;
    }
    const long sent = process.get() >= 0
                          ? syscall(SYS_pidfd_send_signal, process.get(), SIGTERM, nullptr, 0)
                          : kill(pid, SIGTERM);
    if (sent != 0) {
        if (errno == ESRCH) {
            return Signal::HolderGone;
        }
        why = "process " + std::to_string(pid) + ": " + std::strerror(errno);
        return Signal::Failed;
    }
    return Signal::Sent;
}

}  // namespace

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
    FileDescriptor record;
    switch (OpenRecord(path, O_RDWR | O_CREAT, record, why_)) {
        case Opening::Opened:
            break;
        case Opening::Bad:
            outcome_ = Outcome::BadRecord;
            return;
        case Opening::Missing:
        case Opening::Failed:
            return;
    }
    // Writing the process id into a file with other names would change those files too.
    struct stat info {};
    if (fstat(record.get(), &info) == 0 && info.st_nlink > 1) {
        why_ = path + " is a hard link to a file with other names, not a record of its own";
        outcome_ = Outcome::BadRecord;
        return;
    }
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fcntl(record.get(), F_SETLK, &lock) != 0) {
        if (errno == EAGAIN || errno == EACCES) {
            outcome_ = Outcome::AlreadyRunning;
        } else {
            why_ = path + ": " + std::strerror(errno);
        }
        return;
    }
    // The lock is taken: from here on a stop finds this process through the kernel, even before
    // the text below is written. Closing the descriptor would drop the lock, so it stays open.
    fd_ = record.Release();
    const std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd_, 0) != 0 || pwrite(fd_, pid.data(), pid.size(), 0) != ssize_t(pid.size())) {
        why_ = path + ": " + std::strerror(errno);
        return;
    }
    outcome_ = Outcome::Registered;
}

RunningInstance::~RunningInstance() {
    if (fd_ >= 0) {
        if (outcome_ == Outcome::Registered) {
            // An empty record tells a reader that nothing runs any more.
            if (ftruncate(fd_, 0) != 0) {
                // No harm: readers go by the record's lock, which closing releases.
            }
        }
        close(fd_);
    }
}

StopOutcome StopRunningInstance(const std::string& name, int graceMilliseconds,
                                int timeoutMilliseconds, std::string& why) {
    const std::string path = RecordPath(name, why);
    if (path.empty()) {
        return StopOutcome::Failed;
    }
    const uint64_t start = MonotonicMicroseconds();
    const uint64_t graceEnd = start + uint64_t(std::max(0, graceMilliseconds)) * 1000;
    const uint64_t deadline =
        std::max(graceEnd, start + uint64_t(std::max(0, timeoutMilliseconds)) * 1000);
    // The record whose lock the signalled process holds, kept open to see the lock go.
    FileDescriptor record;
    pid_t signalled = 0;
    for (;;) {
        pid_t holder = 0;
        if (signalled == 0) {
            // Opened anew each time: a saver that is just starting may not have made it yet.
            switch (OpenRecord(path, O_RDONLY, record, why)) {
                case Opening::Opened:
                    if (!FindLockHolder(record.get(), path, holder, why)) {
                        return StopOutcome::Failed;
                    }
                    break;
                case Opening::Missing:
                    break;
                case Opening::Bad:
                    return StopOutcome::BadRecord;
                case Opening::Failed:
                    return StopOutcome::Failed;
            }
            if (holder != 0) {
                switch (SignalLockHolder(record.get(), path, holder, why)) {
                    case Signal::Sent:
                        signalled = holder;
                        continue;
                    case Signal::HolderGone:
                        break;
                    case Signal::Failed:
                        return StopOutcome::Failed;
                }
            }
        } else {
            if (!FindLockHolder(record.get(), path, holder, why)) {
                return StopOutcome::Failed;
            }
            if (holder != signalled) {
                return StopOutcome::Stopped;
            }
        }
        const uint64_t now = MonotonicMicroseconds();
        const uint64_t end = signalled != 0 ? deadline : graceEnd;
        if (now >= end) {
            return signalled != 0 ? StopOutcome::StillRunning : StopOutcome::NoneRunning;
        }
        SleepUntilMicroseconds(std::min(end, now + kPollMicroseconds));
    }
}

}  // namespace sys
