/*
 * Averages frames over periods of at least a second and formats the result.
 */
#include "shell/FrameRate.h"

#include <cstdio>

namespace {
constexpr uint32_t kPeriodMilliseconds = 1000;
}

FrameRateMeter::FrameRateMeter(uint32_t startTick) : periodStart_(startTick) {}

bool FrameRateMeter::AddFrame(uint32_t tick) {
    ++frames_;
    // Unsigned difference: right across a wrap of the clock.
    const uint32_t elapsed = tick - periodStart_;
    if (elapsed < kPeriodMilliseconds) {
        return false;
    }
    // Dividing by the real elapsed time keeps a longer period right: 90 frames in 1500 ms give 60.
    framesPerSecond_ = frames_ * 1000.0 / elapsed;
    frames_ = 0;
    periodStart_ = tick;
    return true;
}

std::string FrameRateText(double framesPerSecond) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f fps", framesPerSecond);
    return text;
}
