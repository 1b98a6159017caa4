#pragma once

#include <memory>

#include "gfx/FrameKeeping.h"
#include "gfx/GlSurface.h"
#include "x11/Control.h"

namespace x11 {

// A GLX context on the control, for a view on X: `GLV view(window, MakeGlxContext(window, 1))`.
// Bit 0 of `flags` asks for double buffering, bit 1 for 8 stencil bits. `keeping` says how each
// frame stays under the next; by default the environment may force a way, else the view picks
// it. Throws "SetPixelFormat failed" or "wglCreateContext failed"; the view then throws
// "wglMakeCurrent failed" when it cannot make the context current.
std::unique_ptr<gfx::GlSurface> MakeGlxContext(
    Control& control, int flags,
    gfx::BackBufferKeeping keeping = gfx::BackBufferKeepingFromEnvironment());

// The same on a window a host lent us: when the host destroys it in the middle of a frame, the
// process ends with status 0 instead of drawing on with a size the server never gave.
std::unique_ptr<gfx::GlSurface> MakeGlxContextInLentWindow(Control& control, int flags);

}  // namespace x11
