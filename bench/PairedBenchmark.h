#pragma once

#include <functional>
#include <string>

#include <benchmark/benchmark.h>

// One benchmark of ours against its reference, run in interleaved rounds in one process
// (ours, reference, ours, reference, ...) so that a busy machine slows both alike. Each round
// times the body over at least `minSeconds` of CPU time.
struct PairedBenchmark {
    std::string name;
    std::function<void(benchmark::State&)> ours;
    std::function<void(benchmark::State&)> reference;
    int rounds = 9;
    double minSeconds = 0.2;
};

// Registers the rounds (--rounds=N on the command line overrides `rounds`), runs them with the
// usual console report and ends with the line "RESULT <name> ours <ns> reference <ns> rounds <n>":
// the medians of the per-iteration CPU times. Returns the process's exit status.
int RunPairedBenchmark(int argc, char** argv, const PairedBenchmark& pair);
