#include "tools/renderframe/FrameRenderer.h"

#include <GL/gl.h>

#include <stdexcept>
#include <string>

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

std::string SizeText(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

std::string SizeText(const RenderOptions& options) {
    return "The size " + SizeText(options.width, options.height);
}

}  // namespace

RenderedFrame RenderFrameOffScreen(const RenderOptions& options) {
    std::string error;
    if (!platform::OpenDisplay(error)) {
        throw std::runtime_error(error);
    }
    Display* display = platform::XDisplay();
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    if (options.width > screenWidth || options.height > screenHeight) {
        throw std::runtime_error(SizeText(options) + " does not fit on the screen of " +
                                 SizeText(screenWidth, screenHeight));
    }
    platform::PlainWindow window(options.width, options.height);
    GLV view(window, 1);
    GLint largestViewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, largestViewport);
    if (options.width > largestViewport[0] || options.height > largestViewport[1]) {
        throw std::runtime_error(SizeText(options) + " is larger than the largest viewport, " +
                                 SizeText(largestViewport[0], largestViewport[1]));
    }
    if (options.show == RenderOptions::Show::Intro) {
        DrawIntro(view, options.frame);
    } else {
        DrawEffect(view, options.frame);
    }

    // The view keeps the presented picture in the back buffer.
    RenderedFrame picture;
    picture.width = options.width;
    picture.height = options.height;
    picture.rgb.resize(size_t(options.width) * size_t(options.height) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, options.width, options.height, GL_RGB, GL_UNSIGNED_BYTE, picture.rgb.data());
    return picture;
}
