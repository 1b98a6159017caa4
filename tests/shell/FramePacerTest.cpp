// Frame starts spaced by the delay, on a clock the test steps.

#include <gtest/gtest.h>

#include <vector>

#include "shell/FramePacer.h"

namespace {

struct PaceCase {
    const char* what;
    uint64_t delay;
    // Each frame asks at this time (microseconds) and must be told to start at the next value.
    std::vector<uint64_t> asks;
    std::vector<uint64_t> starts;
};

}  // namespace

TEST(FramePacer, SpacesFrameStartsByTheDelayWithoutCatchingUp) {
    const PaceCase cases[] = {
        {"the first frame starts at once", 16667, {5000}, {5000}},
        {"quick frames wait out the rest of the delay",
         16667,
         {1000, 4000, 17667, 34334},
         {1000, 17667, 34334, 51001}},
        // The pace follows the previous start, not the moment the caller asks, so the time a
        // frame takes to draw does not add to the delay.
        {"drawing time is part of the delay", 10000, {0, 9999, 19000}, {0, 10000, 20000}},
        {"a late frame starts at once", 10000, {0, 25000, 26000}, {0, 25000, 35000}},
        // After a long pause (the window was hidden) there is no burst of frames.
        {"no catching up after a pause",
         10000,
         {0, 10000, 5000000, 5000001},
         {0, 10000, 5000000, 5010000}},
        {"no delay draws at once", 0, {0, 3, 3, 7}, {0, 3, 3, 7}},
    };
    for (const PaceCase& c : cases) {
        FramePacer pacer(c.delay);
        std::vector<uint64_t> starts;
        for (uint64_t ask : c.asks) {
            starts.push_back(pacer.NextStart(ask));
        }
        EXPECT_EQ(starts, c.starts) << c.what;
    }
}
