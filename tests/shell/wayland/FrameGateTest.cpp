// When an output's surface may draw: the compositor's request and the pace, on a clock the test
// steps.

#include <gtest/gtest.h>

#include <vector>

#include "shell/wayland/FrameGate.h"

namespace {

constexpr uint64_t kNever = FrameGate::kNever;

// What happens to the gate, in order: the compositor asks at `at`, or a frame starts at `at`
// once the gate allows it (the loop wakes then, or later).
struct Step {
    enum Kind { Ask, Start } kind;
    uint64_t at;
};

struct GateCase {
    const char* what;
    uint64_t delay;
    std::vector<Step> steps;
    // ReadyAt() after each step.
    std::vector<uint64_t> readyAt;
};

}  // namespace

TEST(FrameGate, DrawsWhenTheCompositorAsksAndThePaceAllows) {
    using S = Step;
    const GateCase cases[] = {
        {"a new surface draws its first frame at once, then waits for the compositor",
         16667,
         {{S::Start, 5000}},
         {kNever}},
        {"a request before the delay is up waits out the rest of it",
         16667,
         {{S::Start, 1000}, {S::Ask, 9000}, {S::Start, 17667}, {S::Ask, 20000}},
         {kNever, 17667, kNever, 34334}},
        // Waking late for a frame (the wait is in whole milliseconds) keeps the pace's start.
        {"the pace counts from when a frame was allowed",
         16667,
         {{S::Start, 0}, {S::Ask, 5000}, {S::Start, 17500}, {S::Ask, 20000}},
         {kNever, 16667, kNever, 33334}},
        {"a request after the delay draws at once",
         10000,
         {{S::Start, 0}, {S::Ask, 25000}, {S::Start, 25000}, {S::Ask, 30000}},
         {kNever, 25000, kNever, 35000}},
        // A surface the compositor does not show gets no request; once it does again, the pace
        // goes on from the request, without a burst of frames to catch up.
        {"no request, no frame; none to catch up after it",
         10000,
         {{S::Start, 0}, {S::Ask, 5000000}, {S::Start, 5000400}, {S::Ask, 5001000}},
         {kNever, 5000000, kNever, 5010000}},
        {"only the first request after a frame counts",
         10000,
         {{S::Start, 0}, {S::Ask, 12000}, {S::Ask, 30000}},
         {kNever, 12000, 12000}},
        {"without a delay each request draws at once",
         0,
         {{S::Start, 0}, {S::Ask, 3}, {S::Start, 3}, {S::Ask, 7}},
         {kNever, 3, kNever, 7}},
    };
    for (const GateCase& c : cases) {
        FrameGate gate(c.delay);
        std::vector<uint64_t> readyAt;
        for (const Step& step : c.steps) {
            if (step.kind == Step::Ask) {
                gate.Asked(step.at);
            } else {
                EXPECT_LE(gate.ReadyAt(), step.at) << c.what << ": a frame started too soon";
                gate.Started(step.at);
            }
            readyAt.push_back(gate.ReadyAt());
        }
        EXPECT_EQ(readyAt, c.readyAt) << c.what;
    }
}
