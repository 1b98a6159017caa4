/*
 * Runs two benchmark bodies in alternating rounds and prints the median CPU time of each. The
 * rounds are registered under names that carry their side, the library runs them, and the reporter
 * sorts each finished run by that name. The medians are taken once all runs are over, which keeps
 * a few disturbed rounds from moving the result much.
 */
#include "bench/PairedBenchmark.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The console report, and the CPU time per iteration of every run, by side.
class CollectingReporter : public benchmark::ConsoleReporter {
  public:
    // Plain text: the report is read by scripts as often as by people.
    CollectingReporter() : ConsoleReporter(OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // A failed run has no usable time, and zero iterations would divide by zero below.
            if (run.error_occurred || run.iterations == 0) {
                continue;
            }
            // The accumulated time is in seconds for the whole run: 0.2 s over 1000 iterations
            // gives 200000 ns each.
            const double nanoseconds = run.cpu_accumulated_time * 1e9 / double(run.iterations);
            const std::string name = run.benchmark_name();
            (name.find("/reference/") != std::string::npos ? reference : ours)
                .push_back(nanoseconds);
        }
    }
    std::vector<double> ours;
    std::vector<double> reference;
};

// Takes a copy because it sorts. Nine values give the one at index 4; four give the mean of those
// at indices 1 and 2.
double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int RunPairedBenchmark(int argc, char** argv, const PairedBenchmark& pair) {
    int rounds = pair.rounds;
    // Our own flag, taken out before the library reads the rest.
    for (int a = 1; a < argc; ++a) {
        if (std::strncmp(argv[a], "--rounds=", 9) == 0) {
            rounds = std::max(1, std::atoi(argv[a] + 9));
            // Closes the gap left by the flag, then steps back so that the argument moved into
            // this slot is examined too.
            std::copy(argv + a + 1, argv + argc, argv + a);
            --argc;
            --a;
        }
    }
    for (int round = 1; round <= rounds; ++round) {
        const std::string suffix = "/round:" + std::to_string(round);
        benchmark::RegisterBenchmark((pair.name + "/ours" + suffix).c_str(), pair.ours)
            ->MinTime(pair.minSeconds);
        benchmark::RegisterBenchmark((pair.name + "/reference" + suffix).c_str(), pair.reference)
            ->MinTime(pair.minSeconds);
    }
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // A benchmark filter on the command line can leave one side without runs, and then there is
    // nothing to compare.
    if (reporter.ours.empty() || reporter.reference.empty()) {
        std::fprintf(stderr, "%s: no complete round\n", pair.name.c_str());
        return 1;
    }
    std::printf("RESULT %s ours %.1f reference %.1f rounds %zu\n", pair.name.c_str(),
                Median(reporter.ours), Median(reporter.reference), reporter.ours.size());
    return 0;
}
