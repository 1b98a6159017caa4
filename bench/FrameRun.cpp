/*
 * Gives the frame-rate programs their command line and their measuring loop. The parsed options
 * decide how a run ends: a positive frame count wins, otherwise the seconds do. Timing needs a
 * current GL context, because it waits for GL work to finish on both sides of the measured
 * stretch.
 */
#include "bench/FrameRun.h"

#include <GL/gl.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

FrameRunOptions ParseFrameRunOptions(int argc, char** argv, bool extra) {
    const std::string usage = std::string("usage: ") + argv[0] +
                              " [--size WxH] [--frames N | --seconds S]" +
                              (extra ? " [--data DIR] [--dump FILE]" : "");
    FrameRunOptions options;
    for (int a = 1; a < argc; ++a) {
        const std::string flag = argv[a];
        // Every flag takes a value, so one in last place is an error even when its name is known.
        if (a + 1 >= argc) {
            throw std::runtime_error(usage);
        }
        const char* value = argv[++a];
        if (flag == "--size") {
            if (std::sscanf(value, "%dx%d", &options.width, &options.height) != 2) {
                throw std::runtime_error(usage);
            }
        } else if (flag == "--frames") {
            options.frames = std::atol(value);
        } else if (flag == "--seconds") {
            options.seconds = std::atof(value);
        } else if (extra && flag == "--data") {
            options.dataFolder = value;
        } else if (extra && flag == "--dump") {
            options.dumpPath = value;
        } else {
            throw std::runtime_error(usage);
        }
    }
    return options;
}

namespace {

// Processor time of the whole process, the driver's rendering threads included.
double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

}  // namespace

void TimeFrames(const FrameRunOptions& options, const std::function<void()>& drawFrame) {
    using Clock = std::chrono::steady_clock;
    // The same untimed start as the reference programs: first uploads and first swaps.
    for (int frame = 0; frame < 10; ++frame) {
        drawFrame();
    }
    // Waits out the warm-up's GL work so that none of it falls inside the timed stretch.
    glFinish();
    const double cpuStart = ProcessCpuSeconds();
    const Clock::time_point start = Clock::now();
    long drawn = 0;
    for (;;) {
        drawFrame();
        ++drawn;
        // A frame count is checked after each frame, elapsed time only after every eighth: if the
        // time runs out during frame 301, the run stops at 304.
        if (options.frames > 0
                ? drawn >= options.frames
                : drawn % 8 == 0 && std::chrono::duration<double>(Clock::now() - start).count() >=
                                        options.seconds) {
            break;
        }
    }
    glFinish();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = ProcessCpuSeconds() - cpuStart;
    // CPU time sums all threads and can exceed wall time: 4.5 s over 300 frames drawn in 3 s
    // prints 100.00 fps and 15.00 ms per frame.
    std::printf("fps %.2f frames %ld seconds %.3f cpu_ms_per_frame %.2f\n", drawn / elapsed, drawn,
                elapsed, cpu * 1000.0 / drawn);
}

void PrintFrameKeeping(gfx::FrameKeeping keeping) {
    const char* name = "single";
    switch (keeping) {
        case gfx::FrameKeeping::SwapCopies:
            name = "swapcopies";
            break;
        case gfx::FrameKeeping::Canvas:
            name = "canvas";
            break;
        case gfx::FrameKeeping::SaveAndRestore:
            name = "readback";
            break;
        case gfx::FrameKeeping::SingleBuffer:
            break;
    }
    std::printf("keeping %s\n", name);
}
