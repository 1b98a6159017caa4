#pragma once

#include <string>

#include "gfx/FrameKeeping.h"

namespace platform {

// A GL entry point as the drivers hand it out, and the look-up that finds one by name.
using GlProc = void (*)();
using GlProcLookup = GlProc (*)(const char* name);

// One OpenGL context drawing into one window's surface, as a view drives it: whichever window
// system the surface belongs to, the view only makes it current, follows its size and shows
// frames. The frame stays under the next one in whatever way frameKeeping() reports.
class GlSurface {
  public:
    virtual ~GlSurface() = default;

    virtual bool MakeCurrent() = 0;

    // Follows the window's size in pixels, the canvas's too when frames are kept in one.
    virtual void Resize(int width, int height) = 0;

    // Shows the finished frame.
    virtual bool SwapBuffers() = 0;

    virtual FrameKeeping frameKeeping() const = 0;

    // Where the context's entry points are looked up (GLX's or EGL's look-up).
    virtual GlProcLookup procLookup() const = 0;

    // Why the last step that failed did: the call and its reason, for standard error. Empty
    // when nothing failed or the surface cannot tell.
    virtual std::string FailureCause() const { return {}; }
};

}  // namespace platform
