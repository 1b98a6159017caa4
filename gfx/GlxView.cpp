// The view's GLX constructor, apart from the rest of the view so that a program on another
// window system links no X library.

#include <memory>

#include "gfx/GLV.h"
#include "platform/GlContext.h"
#include "system/ErrorWithCause.h"

namespace {

// A GLX context on the control, made in the steps that can fail before it is made current.
// On failure the context owner releases whatever the earlier steps obtained.
std::unique_ptr<platform::GlSurface> MakeGlxContext(platform::Control& control, int flags,
                                                    platform::BackBufferKeeping keeping) {
    auto context = std::make_unique<platform::GlContext>(control);
    // The messages are the ones the status screen shows; the cause goes to standard error.
    if (!context->SetPixelFormat(RequestedPixelFormat(flags), keeping)) {
        throw platform::ErrorWithCause("SetPixelFormat failed", context->FailureCause());
    }
    if (!context->CreateContext()) {
        throw platform::ErrorWithCause("wglCreateContext failed", context->FailureCause());
    }
    return context;
}

}  // namespace

GLV::GLV(platform::Control& control, int flags, platform::BackBufferKeeping keeping)
    : GLV(control, MakeGlxContext(control, flags, keeping), keeping) {}
