#pragma once

#include <memory>

#include "gfx/Control.h"
#include "gfx/FrameKeeping.h"
#include "gfx/GlSurface.h"
#include "gfx/PixelFormat.h"

namespace platform {

// An OpenGL context on its own child window, which covers the client area of a control. The
// child selects no input, so keys, clicks and motion reach the control's window as before. It
// stays unmapped until the first SwapBuffers, so a context that has shown nothing yet hides
// nothing that is drawn on the control.
//
// Set-up runs in three steps that report failure separately; the destructor releases whatever
// the steps obtained.
class GlContext : public GlSurface {
  public:
    explicit GlContext(Control& control);
    ~GlContext() override;
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    using BackBufferKeeping = platform::BackBufferKeeping;

    // Picks the configuration closest to the request and creates the child window with its
    // visual. False when the X server has no GLX, nothing fits or the window cannot be created;
    // FailureCause() then says which.
    bool SetPixelFormat(const PixelFormatDescriptor& request,
                        BackBufferKeeping keeping = BackBufferKeeping::Automatic);
    bool CreateContext();
    // Makes the context current; the first time, also sets up the canvas when the frame is
    // kept in one.
    bool MakeCurrent() override;

    // Follows the control's client size, the canvas's too.
    void Resize(int width, int height) override;

    // Shows the finished frame; the first call maps the child window. The frame stays under
    // the next one, in the back buffer or in the canvas.
    bool SwapBuffers() override;

    // How frames are kept, known once the context is current.
    FrameKeeping frameKeeping() const override;

    // Whether the chosen configuration's swap itself keeps the back buffer.
    bool SwapKeepsBackBuffer() const;

    std::string FailureCause() const override;

    using Proc = GlProc;
    static Proc GetProcAddress(const char* name);
    GlProcLookup procLookup() const override { return &GetProcAddress; }

  private:
    struct Resources;
    bool MakeCanvas();
    void SaveBackBuffer();
    void RestoreBackBuffer();

    Control& control_;
    std::unique_ptr<Resources> x_;
};

}  // namespace platform
