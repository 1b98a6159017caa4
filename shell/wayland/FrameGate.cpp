/*
 * Holds a frame back until both the compositor's request and the delay allow it.
 */
#include "shell/wayland/FrameGate.h"

#include <algorithm>

uint64_t FrameGate::ReadyAt() const {
    if (!asked_) {
        return kNever;
    }
    if (!started_) {
        return askedAt_;
    }
    return std::max(previousStart_ + delay_, askedAt_);
}

void FrameGate::Asked(uint64_t now) {
    if (!asked_) {
        asked_ = true;
        askedAt_ = now;
    }
}

void FrameGate::Started(uint64_t now) {
    // Must come before asked_ is cleared, or ReadyAt() gives kNever and min picks now.
    previousStart_ = started_ ? std::min(ReadyAt(), now) : now;
    started_ = true;
    asked_ = false;
}
