/*
 * Drives a saver module through its turns in a plain window, with a frame counter in place of real
 * time, and passes selected pictures to a callback. RenderFramesOffScreen checks the size twice:
 * against the screen before the window is made, and against the GL viewport limit once there is a
 * context to ask. It then starts the run, sets the shell state for the intro or the effect, and
 * takes one turn per frame. The loop variable is also the module's clock, through SteppedTick.
 */
#include "tools/renderframe/FrameRenderer.h"

#include <GL/gl.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "fltk/PlainWindow.h"
#include "fltk/SharedDisplay.h"
#include "gfx/FramePixels.h"
#include "gfx/GLV.h"
#include "saver/SaverModule.h"
#include "shell/ModuleRun.h"
#include "x11/GlxView.h"
#include "x11/XDisplay.h"

// Multiplying before dividing keeps the rounding from adding up: frame 1 gives 1016, frame 2 gives
// 1033, frame 3 gives 1050 and frame 60 gives exactly 2000.
uint32_t SteppedTick(int frame) {
    return 1000u + uint32_t(uint64_t(frame) * 1000u / 60u);
}

namespace {

std::string SizeText(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

std::string SizeText(const RenderOptions& options) {
    return "The size " + SizeText(options.width, options.height);
}

}  // namespace

void RenderFramesOffScreen(const RenderOptions& options, const RenderModuleFactory& makeModule,
                           const std::function<void(int frame, const RenderedFrame&)>& keep) {
    std::string error;
    if (!fltk::OpenDisplay(error)) {
        throw std::runtime_error(error);
    }
    const x11::ScreenSize screen = x11::DefaultScreenSize();
    if (options.width > screen.width || options.height > screen.height) {
        throw std::runtime_error(SizeText(options) + " does not fit on the screen of " +
                                 SizeText(screen.width, screen.height));
    }
    fltk::PlainWindow window(options.width, options.height);
    // Declared before the module, whose clock holds a reference to it; the loop below advances
    // this same variable.
    int frame = 1;
    // The intro's clock steps with the frames.
    const std::unique_ptr<SaverModule> module = makeModule([&frame] { return SteppedTick(frame); });
    // The run lets go of the module's effect and intro while the view's context is still there.
    ModuleRun run(*module);
    run.SetView(std::make_unique<GLV>(window, x11::MakeGlxContext(window, 1)));
    GLint largestViewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, largestViewport);
    if (options.width > largestViewport[0] || options.height > largestViewport[1]) {
        throw std::runtime_error(SizeText(options) + " is larger than the largest viewport, " +
                                 SizeText(largestViewport[0], largestViewport[1]));
    }

    run.Start();
    ShellState& state = run.state();
    state.saverMode = 1;
    if (options.show == RenderOptions::Show::Effect) {
        // Straight to the effect: the turns begin as the first one after the intro.
        state.firstFrame = 0;
        state.introRunning = 0;
    }
    const std::vector<int> kept = KeptFrames(options);
    auto next = kept.begin();
    for (; frame <= options.frame; ++frame) {
        run.Turn();
        // Tested after the turn and before the picture is kept, so a frame on which the intro has
        // ended is never handed on.
        if (options.show == RenderOptions::Show::Intro && state.introRunning == 0) {
            throw std::runtime_error("the intro ends at frame " + std::to_string(frame) +
                                     ", which it does not show");
        }
        // Relies on the kept frames rising: with 10, 20 and 30, next stays on 10 until frame 10 is
        // drawn, then waits for 20.
        if (next != kept.end() && *next == frame) {
            // The view keeps the presented picture where it draws: the back buffer or its canvas.
            RenderedFrame picture;
            picture.width = options.width;
            picture.height = options.height;
            picture.rgb = ReadFramePixels(0, 0, options.width, options.height);
            keep(frame, picture);
            ++next;
        }
    }
}
