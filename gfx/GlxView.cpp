// The view's GLX constructor, apart from the rest of the view so that a program on another
// window system links no X library.

#include <memory>
#include <stdexcept>

#include "gfx/GLV.h"
#include "platform/GlContext.h"

namespace {

// A GLX context on the control, made in the steps that can fail before it is made current.
// On failure the context owner releases whatever the earlier steps obtained.
std::unique_ptr<platform::GlSurface> MakeGlxContext(platform::Control& control, int flags,
                                                    platform::BackBufferKeeping keeping) {
    auto context = std::make_unique<platform::GlContext>(control);
    if (!context->SetPixelFormat(RequestedPixelFormat(flags), keeping)) {
        throw std::runtime_error("SetPixelFormat failed");
    }
    if (!context->CreateContext()) {
        throw std::runtime_error("wglCreateContext failed");
    }
    return context;
}

}  // namespace

GLV::GLV(platform::Control& control, int flags, platform::BackBufferKeeping keeping)
    : GLV(control, MakeGlxContext(control, flags, keeping)) {}
