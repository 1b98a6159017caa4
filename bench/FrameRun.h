#pragma once

#include <functional>
#include <string>

#include "gfx/FrameKeeping.h"

// How long a frame-rate program draws and into what size of window.
struct FrameRunOptions {
    int width = 1024;
    int height = 768;
    long frames = 0;       // a fixed number of timed frames, or
    double seconds = 3.0;  // at least this long, when frames is 0
    std::string dataFolder;
    std::string dumpPath;
};

// Reads --size WxH, --frames N, --seconds S and, where `extra` allows, --data DIR and --dump
// FILE. Throws std::runtime_error with a usage line for anything else.
FrameRunOptions ParseFrameRunOptions(int argc, char** argv, bool extra);

// Draws a few untimed frames, then times `drawFrame` until the options' frame count or time is
// reached, finishing the GL work before reading the clock. Prints "fps F frames N seconds S
// cpu_ms_per_frame C", C being the processor time of the whole process (the driver's threads
// included) per frame, which a busy machine disturbs less than the frame rate.
void TimeFrames(const FrameRunOptions& options, const std::function<void()>& drawFrame);

// Prints "keeping W", W the way the view keeps its frames (swapcopies, canvas, readback or
// single), so a run can check that it measured the way it asked for.
void PrintFrameKeeping(gfx::FrameKeeping keeping);
