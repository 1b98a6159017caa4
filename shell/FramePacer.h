#pragma once

#include <cstdint>

// Time between frame starts unless a run asks for another: 60 frames a second. The effect
// advances a fixed step per frame and the intro fades by frames, both made for this pace.
constexpr uint64_t kDefaultFrameDelayMicroseconds = 16667;

// Spaces the starts of frames a fixed delay apart, so an effect that advances a fixed step per
// frame moves at the same speed on every machine that can keep up. Times are microseconds of a
// monotonic clock that the caller reads, so tests can step it.
class FramePacer {
  public:
    explicit FramePacer(uint64_t delayMicroseconds) : delay_(delayMicroseconds) {}

    // When the frame about to start should start, given the time `now`. The first frame starts
    // at once, each later one `delay` after the previous start. A frame that is already late
    // starts at once and the pace goes on from there: after a slow frame or a pause the saver
    // does not hurry through a burst of frames to catch up.
    uint64_t NextStart(uint64_t now);

  private:
    uint64_t delay_;
    bool started_ = false;
    uint64_t previousStart_ = 0;
};
