#pragma once

#include <cstdint>
#include <limits>

// Decides when one output's surface may draw its next frame: once the compositor has asked for
// it (the frame callback of the last frame came) and no sooner than the delay after the previous
// frame's start. A surface the compositor does not show is never asked, and so draws nothing.
// Times are microseconds of a monotonic clock that the caller reads, so tests can step it.
class FrameGate {
  public:
    static constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();

    explicit FrameGate(uint64_t delayMicroseconds) : delay_(delayMicroseconds) {}

    // The earliest time the next frame may start; kNever while the compositor has not asked
    // for it. The first frame may start at once.
    uint64_t ReadyAt() const;

    // The compositor asked for the next frame at `now`.
    void Asked(uint64_t now);

    // A frame starts at `now`, and the next waits for the compositor again. Its start counts
    // from the moment it was allowed (not later than `now`): waking a little late for it does
    // not slow the pace, and after a long wait for the compositor the pace goes on from its
    // request, with no burst of frames to catch up.
    void Started(uint64_t now);

  private:
    uint64_t delay_;
    bool started_ = false;
    bool asked_ = true;
    uint64_t askedAt_ = 0;
    uint64_t previousStart_ = 0;
};
