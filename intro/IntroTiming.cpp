/*
 * Turns tick counts into intro time and derives the edge position, fade and logo opacity from it.
 * AdvanceIntroClock runs the chain in order, since each value needs the one before; NextLogoAlpha
 * is a separate step that also needs the previous frame's opacity.
 */
#include "intro/IntroTiming.h"

float IntroStep(uint32_t lastTick, uint32_t now) {
    if (lastTick == 0) {
        return 0.01f;
    }
    // Across a wrap, 0x20 - 0xFFFFFFF0 is 48 ticks, a step of 0.04.
    const uint32_t elapsed = now - lastTick;
    return static_cast<float>(elapsed / 1200.0);
}

float RevealAt(float introTime) {
    // T = 0 gives -0.5 and T = 5 gives 0.5.
    const float reveal = static_cast<float>(0.2 * introTime - 0.5);
    return reveal > 0.5f ? 0.5f : reveal;
}

float FadeAt(float reveal) {
    double fade = 1.0;
    // Reveal -0.475 gives fade 0.5 here, and 0.475 gives 0.5 below.
    if (reveal < -0.45) {
        fade = 20.0 * (reveal + 0.5);
    }
    if (reveal > 0.45) {
        fade = 1.0 - 20.0 * (reveal - 0.45);
    }
    return fade < 0.0 ? 0.0f : static_cast<float>(fade);
}

IntroFrameTimes AdvanceIntroClock(IntroClock& clock, uint32_t now, uint32_t nowAgain) {
    IntroFrameTimes times;
    times.step = IntroStep(clock.lastTick, now);
    clock.introTime = static_cast<float>(static_cast<double>(clock.introTime) + times.step);
    clock.lastTick = nowAgain;
    times.frameFactor = static_cast<float>(100.0 * times.step);
    times.reveal = RevealAt(clock.introTime);
    times.fade = FadeAt(times.reveal);
    return times;
}

float NextLogoAlpha(float logoAlpha, float reveal, float fade, float introTime) {
    double alpha = logoAlpha;
    if (reveal < 0.45) {
        alpha = fade;
    } else if (introTime > 7.0) {
        alpha -= 0.01;
    }
    return alpha < 0.0 ? 0.0f : static_cast<float>(alpha);
}
