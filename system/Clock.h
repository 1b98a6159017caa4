#pragma once

#include <cstdint>

namespace sys {

// Milliseconds of a monotonic clock, as an unsigned 32-bit number that wraps.
uint32_t TickCount();

// Microseconds of the same monotonic clock, in 64 bits.
uint64_t MonotonicMicroseconds();

// Sleeps until MonotonicMicroseconds() reaches `deadline`; returns at once when it has passed.
// Signals do not cut the sleep short.
void SleepUntilMicroseconds(uint64_t deadline);

}  // namespace sys
