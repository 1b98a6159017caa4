#pragma once

#include <string>

namespace gfx {

// A GL entry point as the drivers hand it out, and the look-up that finds one by name.
using GlProc = void (*)();
using GlProcLookup = GlProc (*)(const char* name);

// The depth and stencil buffers a window's configuration has, with their bits: what a canvas
// must hold besides its colour to stand in for the window's back buffer, so that drawing into
// it gives the same picture. The colour is 8 bits a channel with alpha in every canvas.
struct CanvasFormat {
    int depthBits = 0;
    int stencilBits = 0;
};

// One OpenGL context drawing into one window's surface, as a view drives it: whichever window
// system the surface belongs to, it only becomes current, follows the window's size, swaps and
// says what its swap does to the back buffer. Keeping each frame under the next is the view's.
class GlSurface {
  public:
    virtual ~GlSurface() = default;

    virtual bool MakeCurrent() = 0;
    // Whether this context is the calling thread's current one.
    virtual bool IsCurrent() const = 0;

    // Follows the window's size in pixels.
    virtual void Resize(int width, int height) = 0;

    // Shows the finished frame.
    virtual bool SwapBuffers() = 0;

    // Whether the configuration has a back buffer at all, and whether its swap copies it (so
    // the back buffer keeps the frame just shown), as far as the surface was asked to use one.
    virtual bool DoubleBuffered() const { return true; }
    virtual bool SwapCopies() const { return false; }

    // Right after a swap that need not keep the back buffer: whether it kept it all the same.
    virtual bool LastSwapKeptBackBuffer() const { return false; }

    // Asks the driver to show each frame after `interval` vertical blanks (0: at once). False
    // where the surface offers no way to ask.
    virtual bool SetSwapInterval(int /*interval*/) { return false; }

    // The configuration's buffers, for a canvas of the same kind.
    virtual CanvasFormat canvasFormat() const = 0;

    // Where the context's entry points are looked up (GLX's or EGL's look-up).
    virtual GlProcLookup procLookup() const = 0;

    // Why the last step that failed did: the call and its reason, for standard error. Empty
    // when nothing failed or the surface cannot tell.
    virtual std::string FailureCause() const { return {}; }
};

}  // namespace gfx
