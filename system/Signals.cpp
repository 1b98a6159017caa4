#include "system/Signals.h"

#include <csignal>
#include <initializer_list>

namespace sys {

namespace {
volatile std::sig_atomic_t terminationSignal = 0;

void RecordSignal(int signal) {
    terminationSignal = signal;
}
}  // namespace

void InstallTerminationSignals() {
    struct sigaction action {};
    action.sa_handler = RecordSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocking wait for events returns so the loop sees the flag at once.
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
    // A write to a display or compositor that has gone then fails with EPIPE, which the window
    // system's error handler reports in one line, instead of killing the process without a word.
    std::signal(SIGPIPE, SIG_IGN);
}

bool TerminationRequested() {
    return terminationSignal != 0;
}

int TerminationSignal() {
    return terminationSignal;
}

}  // namespace sys
