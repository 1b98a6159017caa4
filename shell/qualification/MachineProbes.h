#pragma once

#include <cstdint>
#include <functional>

#include "fltk/Application.h"
#include "math/CycleCounter.h"
#include "system/Clock.h"
#include "system/SystemInfo.h"

// Where the qualification takes its measurements from. The defaults are the machine's own; a
// test may hand in a clock that it steps, so a run needs no real second of sleep.
struct MachineProbes {
    std::function<uint64_t()> readCycleCounter = ReadCycleCounter;
    std::function<uint64_t()> readMicroseconds = sys::MonotonicMicroseconds;
    std::function<void(uint64_t)> sleepUntilMicroseconds = sys::SleepUntilMicroseconds;
    std::function<uint64_t()> totalPhysicalMemory = sys::TotalPhysicalMemory;
    std::function<void()> processPendingMessages = fltk::ProcessPendingMessages;
};
