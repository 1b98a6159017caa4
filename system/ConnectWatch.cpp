#include "system/ConnectWatch.h"

#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "system/Signals.h"

namespace sys {

namespace {

constexpr int kConnectTimeoutMilliseconds = 10000;

// How long a termination signal waits for a connection that is being made: one that is made by
// then (a healthy server answers within milliseconds) lets the run end the usual way.
constexpr long kSignalGraceNanoseconds = 500 * 1000000L;

// The signals the watch takes over: the termination signals, then its timer's.
constexpr int kWatchedSignals[4] = {SIGTERM, SIGINT, SIGHUP, SIGALRM};
constexpr const char* kSignalNames[3] = {"SIGTERM", "SIGINT", "SIGHUP"};

// What the handlers of the watch that lives read; they carry no user data.
struct Watched {
    const ConnectWatch::Lines* lines = nullptr;
    timer_t timer = {};
    bool timerMade = false;
    volatile sig_atomic_t signal = 0;
};
Watched watched;

void WriteAndEnd(const std::string& line, int status) {
    ssize_t ignored = write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;
    _exit(status);
}

void EndBySignal(int signal) {
    for (int i = 0; i < 3; ++i) {
        if (kWatchedSignals[i] == signal) {
            WriteAndEnd(watched.lines->endedBy[i], 0);
        }
    }
}

void NoteTermination(int signal) {
    if (watched.signal != 0) {
        return;
    }
    watched.signal = signal;
    itimerspec grace{};
    grace.it_value.tv_nsec = kSignalGraceNanoseconds;
    if (!watched.timerMade || timer_settime(watched.timer, 0, &grace, nullptr) != 0) {
        EndBySignal(signal);
    }
}

void TimeUp(int) {
    if (watched.signal != 0) {
        EndBySignal(watched.signal);
    }
    WriteAndEnd(watched.lines->timedOut, watched.lines->timeoutStatus);
}

// The bound in words: "10 s", "0.3 s".
std::string ConnectTimeoutText(int milliseconds) {
    std::string text = std::to_string(milliseconds / 1000);
    if (const int rest = milliseconds % 1000; rest != 0) {
        std::string fraction = std::to_string(1000 + rest).substr(1);
        fraction.erase(fraction.find_last_not_of('0') + 1);
        text += "." + fraction;
    }
    return text + " s";
}

}  // namespace

int ConnectTimeoutMilliseconds() {
    const char* text = std::getenv("QUINDLE_CONNECT_TIMEOUT_MS");
    if (text == nullptr || *text == '\0') {
        return kConnectTimeoutMilliseconds;
    }
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || value < 1 || value > kConnectTimeoutMilliseconds) {
        return kConnectTimeoutMilliseconds;
    }
    return int(value);
}

ConnectWatch::ConnectWatch(const std::string& program, const std::string& server,
                           int timeoutStatus) {
    const int timeout = ConnectTimeoutMilliseconds();
    lines_.timedOut =
        program + ": " + server + " did not answer within " + ConnectTimeoutText(timeout) + "\n";
    lines_.timeoutStatus = timeoutStatus;
    for (int i = 0; i < 3; ++i) {
        lines_.endedBy[i] =
            program + ": ended by " + kSignalNames[i] + " while connecting to " + server + "\n";
    }
    watched.lines = &lines_;
    watched.signal = 0;

    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGALRM;
    watched.timerMade = timer_create(CLOCK_MONOTONIC, &event, &watched.timer) == 0;

    struct sigaction action {};
    // Every watched signal waits while one handler runs, so the two never interleave.
    sigemptyset(&action.sa_mask);
    for (int signal : kWatchedSignals) {
        sigaddset(&action.sa_mask, signal);
    }
    for (int i = 0; i < 4; ++i) {
        action.sa_handler = kWatchedSignals[i] == SIGALRM ? TimeUp : NoteTermination;
        sigaction(kWatchedSignals[i], &action, &previous_[i]);
    }
    if (watched.timerMade) {
        itimerspec due{};
        due.it_value.tv_sec = timeout / 1000;
        due.it_value.tv_nsec = long(timeout % 1000) * 1000000;
        timer_settime(watched.timer, 0, &due, nullptr);
    }
    // One that came while the program started is not lost for the length of the connect.
    if (const int signal = TerminationSignal(); signal != 0) {
        NoteTermination(signal);
    }
}

ConnectWatch::~ConnectWatch() {
    // The timer goes first, so that nothing ends the process once the connection is made.
    if (watched.timerMade) {
        timer_delete(watched.timer);
    }
    for (int i = 0; i < 4; ++i) {
        sigaction(kWatchedSignals[i], &previous_[i], nullptr);
    }
    // A signal that came meanwhile ends the run the usual way, through the handler it had.
    if (watched.signal != 0) {
        raise(watched.signal);
    }
    watched = Watched{};
}

}  // namespace sys
