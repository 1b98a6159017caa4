#pragma once

#include <cstdint>

// The intro's clock and schedule. One unit of intro time is 1.2 seconds; everything the intro
// does follows from the accumulated time, so these are plain functions of plain values.

// The clock that persists from frame to frame; the start values are the program's.
struct IntroClock {
    uint32_t lastTick = 0;   // tick count kept by the previous frame, 0 before the first
    float introTime = 0.0f;  // T
    float logoAlpha = 1.0f;  // opacity of the plain logo layer
};

// The values one frame computes at its start.
struct IntroFrameTimes {
    float step = 0.0f;         // dt, in units of intro time
    float frameFactor = 0.0f;  // k = 100 dt: per-frame particle changes scale with it
    float reveal = 0.0f;       // p, the x of the reveal edge, -0.5 to 0.5
    float fade = 0.0f;         // f, the ramp of the streak and shine, 0 to 1
};

// The time since the previous frame: the tick difference is taken as unsigned 32-bit so a
// wrapped counter still gives the true small step. The first frame (lastTick 0) steps 0.01.
float IntroStep(uint32_t lastTick, uint32_t now);

// The reveal edge at intro time T: sweeps at 0.2 per unit and stops at 0.5.
float RevealAt(float introTime);

// The fade ramp: rises over the first 0.05 of the sweep, falls over the last 0.05.
float FadeAt(float reveal);

// Runs the timing step: `now` is the tick count that measures the step, `nowAgain` the one kept
// for the next frame (the clock is read twice, as the frame does).
IntroFrameTimes AdvanceIntroClock(IntroClock& clock, uint32_t now, uint32_t nowAgain);

// The logo layer's opacity for this frame: follows the fade while the edge sweeps, then holds,
// and from T > 7 on loses 0.01 per frame (not per unit of time) down to 0.
float NextLogoAlpha(float logoAlpha, float reveal, float fade, float introTime);

// The intro is over on the first frame whose time exceeds 10 units.
inline bool IntroOver(float introTime) {
    return introTime > 10.0f;
}
