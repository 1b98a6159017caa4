#pragma once

#include <cstdint>

namespace platform {

// Milliseconds of a monotonic clock, as an unsigned 32-bit number that wraps.
uint32_t TickCount();

void SleepMilliseconds(uint32_t milliseconds);

}  // namespace platform
