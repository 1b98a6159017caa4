#include "system/Clock.h"

#include <cerrno>
#include <ctime>

namespace sys {

uint32_t TickCount() {
    return static_cast<uint32_t>(MonotonicMicroseconds() / 1000u);
}

uint64_t MonotonicMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000000u + uint64_t(now.tv_nsec) / 1000u;
}

void SleepUntilMicroseconds(uint64_t deadline) {
    // An absolute deadline: the time spent before the call and any interruption do not add up.
    const timespec until{time_t(deadline / 1000000u), long(deadline % 1000000u) * 1000L};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

}  // namespace sys
