// The cost of one Present with the frame kept, on a 1024x768 view: by a swap that copies (what
// the view uses when the driver offers such a configuration), by drawing into a canvas that is
// copied to the back buffer on the GPU (what it uses when the driver does not), and by saving
// the picture before a plain swap and putting it back afterwards (the fallback for drivers
// without framebuffer objects). All three run in alternating rounds in one process, each over a
// nearly empty frame, so the figure is the keeping and the swap alone.
//   quindle-bench-present [--size WxH] [--frames N]
// Ends with "RESULT present swapcopy_ms A canvas_ms B saverestore_ms C rounds R": medians per
// Present.

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/FrameRun.h"
#include "fltk/PlainWindow.h"
#include "fltk/SharedDisplay.h"
#include "gfx/GLV.h"
#include "x11/GlxView.h"

namespace {

using Keeping = gfx::BackBufferKeeping;

double MillisecondsPerPresent(fltk::PlainWindow& window, Keeping keeping, long frames) {
    GLV view(window, x11::MakeGlxContext(window, 1, keeping), keeping);
    if (keeping == Keeping::Canvas && view.frameKeeping() != gfx::FrameKeeping::Canvas) {
        throw std::runtime_error("no canvas on this driver");
    }
    glViewport(0, 0, window.ClientWidth(), window.ClientHeight());
    const auto drawAndPresent = [&view] {
        glBegin(GL_TRIANGLES);
        glVertex2f(0.0f, 0.0f);
        glVertex2f(0.01f, 0.0f);
        glVertex2f(0.0f, 0.01f);
        glEnd();
        view.Present();
    };
    for (int frame = 0; frame < 5; ++frame) {
        drawAndPresent();
    }
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    for (long frame = 0; frame < frames; ++frame) {
        drawAndPresent();
    }
    glFinish();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return seconds * 1000.0 / double(frames);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        FrameRunOptions options = ParseFrameRunOptions(argc, argv, false);
        const long frames = options.frames > 0 ? options.frames : 60;
        std::string error;
        if (!fltk::OpenDisplay(error)) {
            throw std::runtime_error(error);
        }
        fltk::PlainWindow window(options.width, options.height);
        std::vector<double> swapCopy;
        std::vector<double> canvas;
        std::vector<double> saveRestore;
        constexpr int kRounds = 7;
        for (int round = 0; round < kRounds; ++round) {
            swapCopy.push_back(MillisecondsPerPresent(window, Keeping::Automatic, frames));
            canvas.push_back(MillisecondsPerPresent(window, Keeping::Canvas, frames));
            saveRestore.push_back(MillisecondsPerPresent(window, Keeping::SaveAndRestore, frames));
            std::printf("round %d: swap copy %.3f ms, canvas %.3f ms, save and restore %.3f ms\n",
                        round + 1, swapCopy.back(), canvas.back(), saveRestore.back());
        }
        std::printf(
            "RESULT present swapcopy_ms %.3f canvas_ms %.3f saverestore_ms %.3f rounds %d\n",
            Median(swapCopy), Median(canvas), Median(saveRestore), kRounds);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quindle-bench-present: %s\n", error.what());
        return 1;
    }
    return 0;
}
