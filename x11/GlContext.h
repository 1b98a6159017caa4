#pragma once

#include <memory>

#include "gfx/FrameKeeping.h"
#include "gfx/GlSurface.h"
#include "gfx/PixelFormat.h"
#include "x11/Control.h"

namespace x11 {

// An OpenGL context on its own child window, which covers the client area of a control as far as
// Resize makes it: it starts 1 x 1, so the context is never made current on a window larger than
// the driver can draw, and the view sizes it within the driver's limits. The child selects no
// input, so keys, clicks and motion reach the control's window as before. It stays unmapped
// until the first SwapBuffers, so a context that has shown nothing yet hides nothing that is
// drawn on the control.
//
// Set-up runs in three steps that report failure separately; the destructor releases whatever
// the steps obtained.
class GlContext : public gfx::GlSurface {
  public:
    // What the loss of the control's window in the middle of a frame does: X errors as any
    // other, or the end of the process with status 0, for a window a host lent us (see
    // EndProcessWhenDrawableLost).
    enum class WindowLoss { Reported, EndsProcess };

    explicit GlContext(Control& control, WindowLoss loss = WindowLoss::Reported);
    ~GlContext() override;
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    using BackBufferKeeping = gfx::BackBufferKeeping;

    // Picks the configuration closest to the request and creates the child window with its
    // visual. False when the X server has no GLX, nothing fits or the window cannot be created;
    // FailureCause() then says which.
    bool SetPixelFormat(const gfx::PixelFormatDescriptor& request,
                        gfx::BackBufferKeeping keeping = gfx::BackBufferKeeping::Automatic);
    bool CreateContext();
    bool MakeCurrent() override;
    bool IsCurrent() const override;

    // Follows the control's client size.
    void Resize(int width, int height) override;

    // Shows the finished frame; the first call maps the child window.
    bool SwapBuffers() override;

    // Through GLX_EXT_swap_control, GLX_MESA_swap_control or GLX_SGI_swap_control, the first
    // the driver offers; the context must be current.
    bool SetSwapInterval(int interval) override;

    bool DoubleBuffered() const override;
    // Only an automatic choice looks for a configuration whose swap copies.
    bool SwapCopies() const override;
    // The back buffer's age after the swap, where the server tells it: 1 is the frame just shown.
    bool LastSwapKeptBackBuffer() const override;
    gfx::CanvasFormat canvasFormat() const override;

    std::string FailureCause() const override;

    using Proc = gfx::GlProc;
    static Proc GetProcAddress(const char* name);
    gfx::GlProcLookup procLookup() const override { return &GetProcAddress; }

  private:
    struct Resources;

    Control& control_;
    WindowLoss loss_;
    std::unique_ptr<Resources> x_;
};

}  // namespace x11
