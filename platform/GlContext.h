#pragma once

#include <memory>

#include "platform/Control.h"
#include "platform/PixelFormat.h"

namespace platform {

// An OpenGL context on its own child window, which covers the client area of a control. The
// child selects no input, so keys, clicks and motion reach the control's window as before. It
// stays unmapped until the first SwapBuffers, so a context that has shown nothing yet hides
// nothing that is drawn on the control.
//
// Set-up runs in three steps that report failure separately; the destructor releases whatever
// the steps obtained.
class GlContext {
  public:
    explicit GlContext(Control& control);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // How the back buffer keeps its picture across a swap: by a configuration whose swap copies
    // (when the driver offers one), or by saving the picture before the swap and putting it
    // back afterwards. The second exists so that path can be exercised on any driver.
    enum class BackBufferKeeping { PreferSwapCopy, SaveAndRestore };

    // Picks the configuration closest to the request and creates the child window with its
    // visual. False when nothing fits or the window cannot be created.
    bool SetPixelFormat(const PixelFormatDescriptor& request,
                        BackBufferKeeping keeping = BackBufferKeeping::PreferSwapCopy);
    bool CreateContext();
    bool MakeCurrent();

    // Follows the control's client size.
    void Resize(int width, int height);

    // Shows the back buffer; the first call maps the child window. The back buffer keeps its
    // picture afterwards.
    bool SwapBuffers();

    // Whether the chosen configuration's swap itself keeps the back buffer (otherwise
    // SwapBuffers saves and restores the picture).
    bool SwapKeepsBackBuffer() const;

    using Proc = void (*)();
    static Proc GetProcAddress(const char* name);

  private:
    struct Resources;
    void SaveBackBuffer();
    void RestoreBackBuffer();

    Control& control_;
    std::unique_ptr<Resources> x_;
};

}  // namespace platform
