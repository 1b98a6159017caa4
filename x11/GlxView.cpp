#include "x11/GlxView.h"

#include "gfx/GLV.h"
#include "system/ErrorWithCause.h"
#include "x11/GlContext.h"

namespace platform {

// Made in the steps that can fail before the view makes it current; on failure the context
// owner releases whatever the earlier steps obtained.
std::unique_ptr<GlSurface> MakeGlxContext(Control& control, int flags, BackBufferKeeping keeping) {
    auto context = std::make_unique<GlContext>(control);
    // The messages are the ones the status screen shows; the cause goes to standard error.
    if (!context->SetPixelFormat(RequestedPixelFormat(flags), keeping)) {
        throw ErrorWithCause("SetPixelFormat failed", context->FailureCause());
    }
    if (!context->CreateContext()) {
        throw ErrorWithCause("wglCreateContext failed", context->FailureCause());
    }
    return context;
}

}  // namespace platform
