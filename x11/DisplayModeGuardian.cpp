#include "x11/DisplayModeGuardian.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "system/Clock.h"
#include "system/ConnectWatch.h"
#include "system/Signals.h"
#include "x11/GuardianDisplay.h"
#include "x11/XDisplay.h"

namespace x11 {

namespace {

// The longest the guardian may take to restore once the run is over, so that a stuck X server
// can never keep it alive. Reaching the display has the bound every connect has.
constexpr unsigned kRestoreSeconds = 10;

// How long a run waits for its guardian to be ready: it reaches the display within the connect
// bound, and may have an earlier run's mode to put back.
constexpr int kReadySeconds = 15;

// How long the end of a run waits for its guardian before it kills it.
constexpr uint64_t kEndMicroseconds = 1000000;

const char kRestoredMessage[] = "restored\n";
// The guardian's words to the run, one line each: ready with its claim's window, the display
// held by another saver, or no guardian with the reason.
const char kReadyWord[] = "ready ";
const char kHeldMessage[] = "held\n";
const char kUnavailableWord[] = "unavailable ";

// A record line is well under this; more without a line break is not the run speaking.
constexpr size_t kLongestMessage = 64 * 1024;

bool SendAll(int channel, const std::string& message) {
    size_t done = 0;
    while (done < message.size()) {
        const ssize_t count =
            send(channel, message.data() + done, message.size() - done, MSG_NOSIGNAL);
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

bool RecordExists(const std::string& path) {
    return !path.empty() && access(path.c_str(), F_OK) == 0;
}

[[noreturn]] void Guard(int channel, const std::string& recordPath, pid_t run) {
    // Out of the run's session and process group: a kill of the run's job (kill -9 %1, timeout,
    // a session's end) must not take the guardian with it.
    setsid();
    prctl(PR_SET_NAME, "quindle-guard");
    // Until it is ready nothing is switched, so a run that ends before then (a display that does
    // not answer, a signal while it connects) takes the guardian with it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != run) {
        _exit(0);
    }
    // A termination signal meant for the run, sent to this process by mistake, must not end the
    // guard either; it ends on its own right after the run.
    for (int signal : {SIGINT, SIGHUP, SIGTERM, SIGQUIT, SIGPIPE}) {
        std::signal(signal, SIG_IGN);
    }
    // The alarm's signal ends a guardian that the server keeps waiting: the run is told by the
    // closed socket and keeps the desktop's mode.
    const int connectMilliseconds = sys::ConnectTimeoutMilliseconds();
    itimerval connectBound{};
    connectBound.it_value.tv_sec = connectMilliseconds / 1000;
    connectBound.it_value.tv_usec = (connectMilliseconds % 1000) * 1000;
    setitimer(ITIMER_REAL, &connectBound, nullptr);
    std::string why;
    std::unique_ptr<GuardianDisplay> display = GuardianDisplay::Open(why);
    if (!display) {
        SendAll(channel, kUnavailableWord + why + "\n");
        _exit(0);
    }
    if (!display->Claim()) {
        SendAll(channel, kHeldMessage);
        _exit(0);
    }
    // Only now that no other saver can switch: a record of a run that died with its guardian.
    if (RecordExists(recordPath)) {
        RestoreRecordedMode(display->display(), recordPath);
    }
    alarm(0);
    // From here on it must outlive the run.
    prctl(PR_SET_PDEATHSIG, 0);
    SendAll(channel, kReadyWord + std::to_string(display->claimWindow()) + "\n");

    GuardedSwitch kept;
    const GuardianDisplay::CrtcChange changed = [&kept](uint64_t crtc, uint64_t mode) {
        kept = AfterCrtcChange(std::move(kept), crtc, mode);
    };
    pollfd watched[2] = {{channel, POLLIN, 0}, {display->fd(), POLLIN, 0}};
    std::string pending;
    char buffer[4096];
    for (bool runGone = false; !runGone;) {
        display->HandleEvents(changed);
        if (poll(watched, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (watched[0].revents == 0) {
            continue;
        }
        const ssize_t count = read(channel, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        runGone = count <= 0;
        // Every change the server told of before the run's words counts before them.
        display->CatchUp(changed);
        if (count > 0) {
            pending.append(buffer, size_t(count));
        }
        for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            kept = AfterGuardianMessage(std::move(kept), pending.substr(0, end + 1));
            pending.erase(0, end + 1);
        }
        if (pending.size() > kLongestMessage) {
            pending.clear();
        }
    }
    alarm(kRestoreSeconds);
    if (kept.record) {
        bool done = true;
        if (kept.overridden) {
            std::fprintf(stderr,
                         "Quindle: the display was set to another mode after the saver's switch; "
                         "the guardian leaves it as it is\n");
        } else {
            done = RestoreRecordedMode(display->display(), *kept.record, RecordTrust::ModeShown) !=
                   RecordedRestore::Failed;
        }
        if (done && !recordPath.empty()) {
            // The file must not make the next run undo a mode the user picks later.
            unlink(recordPath.c_str());
        }
    }
    // No exit handlers: they belong to the run, not to this copy of it.
    _exit(0);
}

// Waits for the process to end, up to `microseconds`, then kills it; reaps it either way.
void EndWithin(pid_t pid, uint64_t microseconds) {
    const uint64_t deadline = sys::MonotonicMicroseconds() + microseconds;
    for (;;) {
        const pid_t done = waitpid(pid, nullptr, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) {
            return;
        }
        const uint64_t now = sys::MonotonicMicroseconds();
        if (now >= deadline) {
            break;
        }
        sys::SleepUntilMicroseconds(std::min(deadline, now + 10000));
    }
    // SIGKILL ends a stopped process too.
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

GuardedSwitch AfterGuardianMessage(GuardedSwitch kept, const std::string& line) {
    if (line == kRestoredMessage) {
        return GuardedSwitch{};
    }
    if (std::optional<ModeRecord> record = ParseModeRecord(line)) {
        return GuardedSwitch{std::move(record), false};
    }
    return kept;
}

GuardedSwitch AfterCrtcChange(GuardedSwitch kept, uint64_t crtc, uint64_t mode) {
    if (kept.record && kept.record->setTime != 0 && crtc == kept.record->crtc &&
        mode != kept.record->setMode) {
        kept.overridden = true;
    }
    return kept;
}

std::unique_ptr<DisplayModeGuardian> DisplayModeGuardian::Start(const std::string& recordPath,
                                                                const std::string& whyNoRecord) {
    // A socket rather than a pipe: a message to a guardian that died must fail, not raise
    // SIGPIPE in the run.
    int ends[2];
    pid_t pid = -1;
    int error = 0;
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        error = errno;
    } else {
        const pid_t run = getpid();
        pid = fork();
        error = errno;
        if (pid == 0) {
            close(ends[1]);
            Guard(ends[0], recordPath, run);
        }
        close(ends[0]);
        if (pid < 0) {
            close(ends[1]);
        }
    }
    if (pid < 0) {
        std::fprintf(stderr,
                     "Quindle: cannot start the display mode guardian: %s; the saver keeps the "
                     "desktop's display mode\n",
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
    if (pid_ > 0) {
        EndWithin(pid_, kEndMicroseconds);
    }
}

DisplayModeGuardian::Readiness DisplayModeGuardian::AwaitReady() {
    if (state_ != State::Starting) {
        return state_ == State::Ready ? Readiness::Ready : Readiness::Unguarded;
    }
    const uint64_t deadline = sys::MonotonicMicroseconds() + uint64_t(kReadySeconds) * 1000000;
    std::string line;
    while (line.empty() || line.back() != '\n') {
        if (sys::TerminationRequested()) {
            return Readiness::Stop;
        }
        const uint64_t now = sys::MonotonicMicroseconds();
        if (now >= deadline) {
            GoWithout(("was not ready within " + std::to_string(kReadySeconds) + " s").c_str());
            // It may be stuck on the display: it must not hold the lock for nothing.
            kill(pid_, SIGKILL);
            return Readiness::Unguarded;
        }
        // In short steps, so that a termination signal is seen at once.
        pollfd ready{channel_, POLLIN, 0};
        const int waited = poll(&ready, 1, int(std::min<uint64_t>(deadline - now, 100000) / 1000));
        if (waited <= 0) {
            continue;
        }
        char c = 0;
        const ssize_t count = read(channel_, &c, 1);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0 || line.size() > kLongestMessage) {
            GoWithout("ended before it was ready");
            return Readiness::Unguarded;
        }
        line += c;
    }
    if (line == kHeldMessage) {
        return Readiness::Stop;
    }
    if (line.rfind(kUnavailableWord, 0) == 0) {
        const std::string why = line.substr(sizeof kUnavailableWord - 1);
        GoWithout(("cannot reach the display: " + why.substr(0, why.size() - 1)).c_str());
        return Readiness::Unguarded;
    }
    if (line.rfind(kReadyWord, 0) != 0) {
        GoWithout("said what it should not");
        return Readiness::Unguarded;
    }
    claimWindow_ = std::strtoul(line.c_str() + sizeof kReadyWord - 1, nullptr, 10);
    state_ = State::Ready;
    return Readiness::Ready;
}

void DisplayModeGuardian::GoWithout(const char* why) {
    std::fprintf(stderr,
                 "Quindle: the display mode guardian %s; the saver keeps the desktop's display "
                 "mode\n",
                 why);
    state_ = State::Gone;
}

bool DisplayModeGuardian::ChannelClosed() {
    char buffer[256];
    for (;;) {
        const ssize_t count = recv(channel_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (count > 0) {
            continue;  // the guardian says nothing after it is ready; nothing to act on
        }
        if (count < 0 && errno == EINTR) {
            continue;
        }
        return count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
    }
}

DisplayModeGuardian::Watch DisplayModeGuardian::CheckGuardian() {
    if (state_ != State::Ready) {
        return Watch::Gone;
    }
    if (!ChannelClosed()) {
        return Watch::Guarding;
    }
    state_ = State::Gone;
    // A server that goes away ends the guardian's connection, and so the guardian, at the same
    // moment as the run's: a round trip first lets the run's loss of the display be the one line
    // said (its handler ends the run), not the guardian's end.
    if (XDisplay() != nullptr) {
        XSync(XDisplay(), False);
    }
    if (!switched_) {
        std::fprintf(stderr,
                     "Quindle: the display mode guardian has gone; the saver goes on in the "
                     "desktop's display mode\n");
        return Watch::Gone;
    }
    RestoreRecordedMode(XDisplay(), *switched_, RecordTrust::ModeShown);
    std::fprintf(stderr,
                 "Quindle: the display mode guardian has gone; the saver puts the desktop's "
                 "display mode back and ends\n");
    return Watch::GoneRestored;
}

bool DisplayModeGuardian::MaySwitch() {
    if (state_ == State::Ready && ChannelClosed()) {
        GoWithout("has gone");
    }
    return state_ == State::Ready;
}

bool DisplayModeGuardian::Send(const std::string& message) {
    return channel_ >= 0 && SendAll(channel_, message);
}

void DisplayModeGuardian::Keep(const ModeRecord& record) {
    switched_ = record;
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

bool DisplayModeGuardian::Switching(const ModeRecord& record) {
    if (state_ != State::Ready) {
        return false;
    }
    if (!Send(FormatModeRecord(record))) {
        GoWithout(("has gone: " + std::string(std::strerror(errno))).c_str());
        return false;
    }
    Keep(record);
    return true;
}

void DisplayModeGuardian::Switched(const ModeRecord& record) {
    // A guardian that has gone by now is seen by the run's watch on the channel.
    Send(FormatModeRecord(record));
    Keep(record);
}

void DisplayModeGuardian::Restored() {
    switched_.reset();
    Send(kRestoredMessage);
    if (!recordPath_.empty()) {
        unlink(recordPath_.c_str());
    }
}

}  // namespace x11
