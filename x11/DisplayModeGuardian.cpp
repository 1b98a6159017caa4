#include "x11/DisplayModeGuardian.h"

#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// The longest the guardian may take to restore once the run is over, so that a stuck X
// server can never keep it alive.
constexpr unsigned kRestoreSeconds = 10;

const char kRestoredMessage[] = "restored\n";

// A record line is well under this; more without a line break is not the run speaking.
constexpr size_t kLongestMessage = 64 * 1024;

bool RecordExists(const std::string& path) {
    return !path.empty() && access(path.c_str(), F_OK) == 0;
}

[[noreturn]] void Guard(int channel, const std::string& recordPath) {
    prctl(PR_SET_NAME, "quindle-guard");
    // A terminal's Ctrl+C or hang-up reaches the whole process group: the guardian must
    // outlive the run it guards, and it ends on its own right after.
    for (int signal : {SIGINT, SIGHUP, SIGTERM, SIGQUIT, SIGPIPE}) {
        std::signal(signal, SIG_IGN);
    }
    std::optional<ModeRecord> kept;
    std::string pending;
    char buffer[4096];
    while (true) {
        const ssize_t count = read(channel, buffer, sizeof buffer);
        if (count == 0 || (count < 0 && errno != EINTR)) {
            break;
        }
        if (count < 0) {
            continue;
        }
        pending.append(buffer, size_t(count));
        for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            kept = AfterGuardianMessage(std::move(kept), pending.substr(0, end + 1));
            pending.erase(0, end + 1);
        }
        if (pending.size() > kLongestMessage) {
            pending.clear();
        }
    }
    alarm(kRestoreSeconds);
    if (kept && RestoreRecordedMode(*kept) != RecordedRestore::Failed && !recordPath.empty()) {
        // Done: the file must not make the next run undo a mode the user picks later.
        unlink(recordPath.c_str());
    }
    // No exit handlers: they belong to the run, not to this copy of it.
    _exit(0);
}

}  // namespace

std::optional<ModeRecord> AfterGuardianMessage(std::optional<ModeRecord> kept,
                                               const std::string& line) {
    if (line == kRestoredMessage) {
        return std::nullopt;
    }
    if (std::optional<ModeRecord> record = ParseModeRecord(line)) {
        return record;
    }
    return kept;
}

std::unique_ptr<DisplayModeGuardian> DisplayModeGuardian::Start(const std::string& recordPath,
                                                                const std::string& whyNoRecord) {
    if (RecordExists(recordPath)) {
        RestoreRecordedMode(recordPath);
    }
    // A socket rather than a pipe: a message to a guardian that died must fail, not raise
    // SIGPIPE in the run.
    int ends[2];
    pid_t pid = -1;
    int error = 0;
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        error = errno;
    } else {
        pid = fork();
        error = errno;
        if (pid == 0) {
            close(ends[1]);
            Guard(ends[0], recordPath);
        }
        close(ends[0]);
        if (pid < 0) {
            close(ends[1]);
        }
    }
    if (pid < 0) {
        std::fprintf(stderr, "Quindle: cannot start the display mode guardian: %s\n",
                     std::strerror(error));
        ends[1] = -1;
    }
    return std::unique_ptr<DisplayModeGuardian>(
        new DisplayModeGuardian(ends[1], pid, recordPath, whyNoRecord));
}

DisplayModeGuardian::~DisplayModeGuardian() {
    if (channel_ >= 0) {
        close(channel_);
    }
    while (pid_ > 0 && waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
}

bool DisplayModeGuardian::Send(const std::string& message) {
    if (channel_ < 0) {
        return false;
    }
    size_t done = 0;
    while (done < message.size()) {
        const ssize_t count =
            send(channel_, message.data() + done, message.size() - done, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        done += size_t(count);
    }
    return true;
}

void DisplayModeGuardian::Switching(const ModeRecord& record) {
    if (!Send(FormatModeRecord(record)) && channel_ >= 0 && !guardianReported_) {
        std::fprintf(stderr, "Quindle: the display mode guardian has gone: %s\n",
                     std::strerror(errno));
        guardianReported_ = true;
    }
    std::string why = whyNoRecord_;
    if (!recordPath_.empty() && WriteModeRecord(recordPath_, record, why)) {
        return;
    }
    if (!recordReported_) {
        if (recordPath_.empty()) {
            std::fprintf(stderr, "Quindle: cannot keep the display mode record: %s\n", why.c_str());
        } else {
            std::fprintf(stderr, "Quindle: cannot keep the display mode record %s: %s\n",
                         recordPath_.c_str(), why.c_str());
        }
        recordReported_ = true;
    }
}

void DisplayModeGuardian::Restored() {
    Send(kRestoredMessage);
    if (!recordPath_.empty()) {
        unlink(recordPath_.c_str());
    }
}

}  // namespace platform
