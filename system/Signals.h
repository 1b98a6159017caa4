#pragma once

namespace sys {

// Routes SIGTERM, SIGINT and SIGHUP into a flag. The handler only records the signal; the
// frame loop reads the flag and ends the run through the normal teardown, so a second signal
// can never interrupt the restore of the display. SIGPIPE is ignored, so a write to a display
// that has gone fails with an error the window system reports.
void InstallTerminationSignals();
bool TerminationRequested();
// The termination signal that came last, 0 while none has.
int TerminationSignal();

}  // namespace sys
