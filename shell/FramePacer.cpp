/*
 * Derives each start from the previous one: delay 10, previous 100, now 104 gives 110.
 */
#include "shell/FramePacer.h"

uint64_t FramePacer::NextStart(uint64_t now) {
    uint64_t start = now;
    if (started_ && previousStart_ + delay_ > now) {
        start = previousStart_ + delay_;
    }
    started_ = true;
    previousStart_ = start;
    return start;
}
