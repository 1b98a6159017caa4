#include "gfx/GlDiagnostics.h"

#include <GL/gl.h>

#include <chrono>
#include <cstdio>

int ReportGlErrors() {
    // Each flag is cleared by reading it; the bound keeps a lost context, whose flag may never
    // clear, from holding the frame.
    constexpr int kMostFlags = 16;
    int count = 0;
    for (GLenum error = glGetError(); error != GL_NO_ERROR && count < kMostFlags;
         error = glGetError()) {
        std::fprintf(stderr, "GL error 0x%x\n", error);
        ++count;
    }
    return count;
}

void ReportGlErrorsEverySecond() {
    using Clock = std::chrono::steady_clock;
    // Diagnostic builds only: the one frame loop runs on one thread.
    static Clock::time_point nextCheck{};
    const Clock::time_point now = Clock::now();
    if (now < nextCheck) {
        return;
    }
    nextCheck = now + std::chrono::seconds(1);
    ReportGlErrors();
}
