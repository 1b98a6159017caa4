#pragma once

#include <cstdint>

// The arithmetic of the qualification screen, apart from the measuring.

// Cycles between two counter reads, less the cost of a read; never below 0.
uint64_t CyclesBetween(uint64_t start, uint64_t end, uint64_t counterOverhead);

// The clock from the cycles of one second, in whole tens of MHz rounded down.
uint32_t CpuMHzFromCycles(uint64_t cyclesPerSecond);

// The memory figure: bytes in units of 1,008,000, less 4.
int32_t RamMBFromBytes(uint64_t totalBytes);

// The benchmark time in microseconds at the measured clock; `cpuMHz` must not be 0. Saturates
// rather than wrapping, so an endless benchmark never looks fast.
uint32_t BenchmarkMicroseconds(uint64_t elapsedCycles, uint32_t cpuMHz);

// 10,000 triangles over the benchmark time, in triangles per second; `microseconds` must not
// be 0. Saturates at the largest 32-bit figure, so a very fast card never looks slow.
int32_t TrianglesPerSecond(uint32_t microseconds);
