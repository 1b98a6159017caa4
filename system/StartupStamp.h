#pragma once

namespace sys {

// For start-up measurements: when the environment variable QUINDLE_STARTUP_STAMP names a file,
// the first call writes into it the seconds from the process's start to now, and later calls
// do nothing. Without the variable nothing is written.
void StampStartupOnce();

// Seconds from the process's start (as the kernel recorded it, to its clock tick) to now; -1
// when that cannot be read.
double SecondsSinceProcessStart();

}  // namespace sys
