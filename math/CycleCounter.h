#pragma once

#include <cstdint>

// The processor's time-stamp counter, unserialised. Where the processor has none, a monotonic
// nanosecond count stands in; the clock measurement uses the same source, so rates still agree.
uint64_t ReadCycleCounter();
