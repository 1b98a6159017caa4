#include "x11/GlxView.h"

#include "gfx/GLV.h"
#include "system/ErrorWithCause.h"
#include "x11/GlContext.h"

namespace x11 {

namespace {

// Made in the steps that can fail before the view makes it current; on failure the context
// owner releases whatever the earlier steps obtained.
std::unique_ptr<gfx::GlSurface> MakeContext(Control& control, int flags,
                                            gfx::BackBufferKeeping keeping,
                                            GlContext::WindowLoss loss) {
    auto context = std::make_unique<GlContext>(control, loss);
    // The messages are the ones the status screen shows; the cause goes to standard error.
    if (!context->SetPixelFormat(RequestedPixelFormat(flags), keeping)) {
        throw sys::ErrorWithCause("SetPixelFormat failed", context->FailureCause());
    }
    if (!context->CreateContext()) {
        throw sys::ErrorWithCause("wglCreateContext failed", context->FailureCause());
    }
    return context;
}

}  // namespace

std::unique_ptr<gfx::GlSurface> MakeGlxContext(Control& control, int flags,
                                               gfx::BackBufferKeeping keeping) {
    return MakeContext(control, flags, keeping, GlContext::WindowLoss::Reported);
}

std::unique_ptr<gfx::GlSurface> MakeGlxContextInLentWindow(Control& control, int flags) {
    return MakeContext(control, flags, gfx::BackBufferKeepingFromEnvironment(),
                       GlContext::WindowLoss::EndsProcess);
}

}  // namespace x11
