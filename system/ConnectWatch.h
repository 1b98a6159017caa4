#pragma once

#include <signal.h>

#include <string>

namespace sys {

// How long a program waits for its display server or compositor to answer the connection:
// 10 s. QUINDLE_CONNECT_TIMEOUT_MS, an environment variable meant for tests only, shortens it
// (a whole number of milliseconds from 1 to 10000; any other value leaves 10 s), so that a test
// of a server that never answers need not wait the whole bound.
int ConnectTimeoutMilliseconds();

// While it lives, connecting to `server` ("the X display \":5\"") cannot hold the process. The
// libraries that connect wait for the server's first answer without a bound, and go on waiting
// through signals, so a server that takes the connection and never answers (a stopped one)
// would keep the program, and whatever waits for it to end, for ever. Here a server that has
// not answered within ConnectTimeoutMilliseconds ends the process with `timeoutStatus` and the
// line "PROGRAM: SERVER did not answer within 10 s". A termination signal (SIGTERM, SIGINT,
// SIGHUP) ends it with status 0 and the line "PROGRAM: ended by SIGTERM while connecting to
// SERVER" half a second later, unless the connection is made by then: the run then goes on to
// its usual quiet end, as a signal right after the connect would make it (an idle daemon may
// stop a saver it has only just started). Nothing of the run that would need giving back exists
// before the connection, and the lines are made beforehand, so the handlers only write one and
// _exit, or arm the timer: all they do is async-signal-safe. A termination signal that came
// before the watch counts as one that comes during it. One watch at a time, in a process that
// has called InstallTerminationSignals; it puts those handlers back when it goes.
class ConnectWatch {
  public:
    ConnectWatch(const std::string& program, const std::string& server, int timeoutStatus);
    ~ConnectWatch();
    ConnectWatch(const ConnectWatch&) = delete;
    ConnectWatch& operator=(const ConnectWatch&) = delete;

    // What the handlers read; made before they are installed and never changed while they are.
    struct Lines {
        std::string timedOut;
        int timeoutStatus = 1;
        std::string endedBy[3];  // SIGTERM, SIGINT, SIGHUP
    };

  private:
    Lines lines_;
    struct sigaction previous_[4] = {};
};

}  // namespace sys
