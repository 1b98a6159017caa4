/*
 * Integer arithmetic that turns raw readings into the figures shown and compared; results are
 * clamped before narrowing to 32 bits.
 */
#include "shell/qualification/QualificationFigures.h"

#include <algorithm>
#include <limits>

uint64_t CyclesBetween(uint64_t start, uint64_t end, uint64_t counterOverhead) {
    const uint64_t span = end - start;
    // Comparing first keeps the unsigned subtraction from wrapping.
    return span > counterOverhead ? span - counterOverhead : 0;
}

uint32_t CpuMHzFromCycles(uint64_t cyclesPerSecond) {
    // Dividing first drops the last digit: 3,456,789,012 cycles give 345, then 3450 MHz.
    const uint64_t mhz = cyclesPerSecond / 10000000u * 10u;
    return static_cast<uint32_t>(std::min<uint64_t>(mhz, std::numeric_limits<uint32_t>::max()));
}

int32_t RamMBFromBytes(uint64_t totalBytes) {
    // Signed, because small inputs go negative: 0 bytes give -4.
    const int64_t mb = static_cast<int64_t>(totalBytes / 1008000u) - 4;
    return static_cast<int32_t>(std::min<int64_t>(mb, std::numeric_limits<int32_t>::max()));
}

uint32_t BenchmarkMicroseconds(uint64_t elapsedCycles, uint32_t cpuMHz) {
    const uint64_t microseconds = elapsedCycles / cpuMHz;
    return static_cast<uint32_t>(
        std::min<uint64_t>(microseconds, std::numeric_limits<uint32_t>::max()));
}

int32_t TrianglesPerSecond(uint32_t microseconds) {
    // 5000 microseconds give 2,000,000; anything under 5 hits the clamp.
    const uint64_t score = 10000000000ull / microseconds;
    return static_cast<int32_t>(std::min<uint64_t>(score, std::numeric_limits<int32_t>::max()));
}
