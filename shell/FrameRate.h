#pragma once

#include <cstdint>
#include <string>

// Counts presented frames and turns them into a frame rate once at least a second has passed, so
// the figure stays readable. Ticks are milliseconds of a clock that may wrap.
class FrameRateMeter {
  public:
    explicit FrameRateMeter(uint32_t startTick);

    // Counts one frame finished at `tick`; true when this frame completed a new figure.
    bool AddFrame(uint32_t tick);

    // Frames per second over the last completed period; 0 before the first one.
    double FramesPerSecond() const { return framesPerSecond_; }

  private:
    uint32_t periodStart_;
    uint32_t frames_ = 0;
    double framesPerSecond_ = 0;
};

// "12.3 fps": one decimal.
std::string FrameRateText(double framesPerSecond);
