// CPU time of one frame's 236 cloud corners against the bare cost of their 2,596 sines and
// cosines: the same calls on the same arguments, summed so that none can be left out.
//   quindle-bench-vertices [benchmark flags]

#include <cmath>
#include <vector>

#include "bench/PairedBenchmark.h"
#include "saver/ondrelle/QuadCloud.h"

namespace {

// The running time after 1001 frames: a frame well into a run, where the arguments have grown.
float LateRunningTime() {
    float t = 0.0f;
    for (int frame = 0; frame < 1001; ++frame) {
        t = NextRunningTime(t);
    }
    return t;
}

// Every argument that one frame hands to sin and to cos, in the order of the formulas.
struct TrigArguments {
    std::vector<double> sines;
    std::vector<double> cosines;
};

TrigArguments ArgumentsOfFrame(float runningTime) {
    TrigArguments a;
    const double t = runningTime;
    for (int i = 0; i < kCloudRows; ++i) {
        for (int j = 0; j < kCloudColumns; ++j) {
            if (!IsCloudPair(i, j)) {
                continue;
            }
            const double u = static_cast<float>(0.01 * i - 0.5);
            const double v = static_cast<float>(0.01 * j - 0.5);
            a.sines.insert(a.sines.end(), {0.01 * t * u + 10.0 * v, 2.0 * u * v - 0.07 * t});
            a.cosines.insert(a.cosines.end(),
                             {0.1 * t, 0.02 * t * v + 100.0 * u, u * u + v * v + 0.11 * t});
            a.sines.insert(a.sines.end(), {0.1 * t, 100.0 * (3.2 * v) - 0.03 * t});
            a.cosines.push_back(u * u - u * v - 0.05 * t);
            a.sines.insert(a.sines.end(),
                           {40.0 * v * v + 0.02 * t, 500.0 * u - 0.03 * t, 3.2 * v - 0.04 * t});
        }
    }
    return a;
}

}  // namespace

int main(int argc, char** argv) {
    const float t = LateRunningTime();
    const TrigArguments arguments = ArgumentsOfFrame(t);
    if (arguments.sines.size() + arguments.cosines.size() != 11 * kCloudVertexCount) {
        return 1;
    }

    PairedBenchmark pair;
    pair.name = "vertices";
    pair.ours = [t](benchmark::State& state) {
        CloudVertices corners;
        for (auto _ : state) {
            benchmark::DoNotOptimize(t);
            ComputeCloudVertices(t, corners);
            benchmark::DoNotOptimize(corners.data());
            benchmark::ClobberMemory();
        }
    };
    pair.reference = [&arguments](benchmark::State& state) {
        for (auto _ : state) {
            double sum = 0.0;
            for (double x : arguments.sines) {
                sum += std::sin(x);
            }
            for (double x : arguments.cosines) {
                sum += std::cos(x);
            }
            benchmark::DoNotOptimize(sum);
        }
    };
    return RunPairedBenchmark(argc, argv, pair);
}
