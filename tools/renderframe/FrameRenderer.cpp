#include "tools/renderframe/FrameRenderer.h"

#include <GL/gl.h>

#include <stdexcept>
#include <string>

#include "gfx/FramePixels.h"
#include "gfx/GLV.h"
#include "intro/IntroPlayer.h"
#include "platform/PlainWindow.h"
#include "platform/XDisplay.h"
#include "saver/Saver.h"
#include "saver/SaverModule.h"

uint32_t SteppedTick(int frame) {
    return 1000u + uint32_t(uint64_t(frame) * 1000u / 60u);
}

namespace {

void DrawIntro(GLV& view, int frames) {
    int frame = 1;
    // A fixed seed as well, so the particles fly the same way on every run.
    IntroPlayer intro([&frame] { return SteppedTick(frame); }, [] { return 1u; });
    intro.Init(view);
    for (; frame <= frames; ++frame) {
        if (intro.RenderFrame() == 0) {
            throw std::runtime_error("the intro ends at frame " + std::to_string(frame) +
                                     ", which it does not show");
        }
    }
}

void DrawEffect(GLV& view, int frames) {
    AfterIntro();
    Saver saver(view, nullptr, 0);
    for (int frame = 1; frame <= frames; ++frame) {
        saver.RenderFrame();
    }
}

}  // namespace

RenderedFrame RenderFrameOffScreen(const RenderOptions& options) {
    std::string error;
    if (!platform::OpenDisplay(error)) {
        throw std::runtime_error(error);
    }
    platform::PlainWindow window(options.width, options.height);
    GLV view(window, 1);
    if (options.show == RenderOptions::Show::Intro) {
        DrawIntro(view, options.frame);
    } else {
        DrawEffect(view, options.frame);
    }

    // The view keeps the presented picture where it draws: the back buffer or its canvas.
    RenderedFrame picture;
    picture.width = options.width;
    picture.height = options.height;
    picture.rgb = ReadFramePixels(0, 0, options.width, options.height);
    return picture;
}
