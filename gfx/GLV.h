#pragma once

#include <limits>
#include <memory>
#include <string>

#include "base/StringList.h"
#include "gfx/Control.h"
#include "gfx/FrameKeeping.h"
#include "gfx/GlSurface.h"
#include "gfx/PersistentCanvas.h"
#include "gfx/PixelFormat.h"
#include "gfx/SavedFrame.h"

// The ARB multitexture entry points, looked up by every successful GLV construction. They live
// in a namespace of their own so they do not collide with the GL headers' prototypes.
namespace gfx {
using ActiveTextureProc = void (*)(unsigned int texture);
using MultiTexCoord2fProc = void (*)(unsigned int target, float s, float t);
extern ActiveTextureProc glActiveTextureARB;
extern MultiTexCoord2fProc glMultiTexCoord2fARB;
}  // namespace gfx

void LoadMultitextureEntryPoints(gfx::GlProcLookup lookup);

// One OpenGL context bound to one window control, on a surface of the window system's own making
// (x11/GlxView.h makes the one for X). A view is current for its whole life; views of several
// windows take turns through MakeCurrent.
class GLV {
  public:
    // A view on a surface of any window system, made current here; the control gives its size.
    // Throws "wglMakeCurrent failed".
    GLV(gfx::Control& control, std::unique_ptr<gfx::GlSurface> surface,
        gfx::BackBufferKeeping keeping = gfx::BackBufferKeepingFromEnvironment());
    ~GLV();
    GLV(const GLV&) = delete;
    GLV& operator=(const GLV&) = delete;

    // Shows the finished frame (a buffer swap). The picture stays where the next frame is
    // drawn: in the back buffer, or in the canvas when the view draws into one, which is then
    // also what glReadPixels reads.
    bool Present();

    // With `hold`, Present finishes the frame but keeps it back until ShowHeldFrame swaps it: a
    // front end that shows frames at a fixed pace draws each one ahead of its time, so frames
    // appear evenly spaced however long each takes to draw. Nothing is drawn while one is held.
    void HoldSwaps(bool hold) { holdSwaps_ = hold; }
    bool FrameHeld() const { return frameHeld_; }
    // Swaps the held frame; false when none is held or the swap failed.
    bool ShowHeldFrame();

    // Makes this view's context the current one, for a thread that draws into several views.
    bool MakeCurrent();

    // Asks the driver to wait for `interval` vertical blanks before it shows a frame, so frames
    // do not tear; false where the driver offers no way to ask.
    bool SetSwapInterval(int interval);

    // How this view keeps its frames.
    gfx::FrameKeeping frameKeeping() const;

    // Keeps viewport and projection in step with the control's client size, as far as the
    // driver's viewport reaches: of a window larger than that, the view covers the top left
    // part the driver can draw (a driver asked for more may crash).
    void ControlResize();

    const std::string& renderer() const { return renderer_; }
    const std::string& version() const { return version_; }
    const std::string& vendor() const { return vendor_; }
    const StringList& extensions() const { return extensions_; }

  private:
    bool MakeCanvas();
    bool Swap();
    // The control's client size, at least 1 and at most the driver's viewport.
    int DrawnWidth() const;
    int DrawnHeight() const;

    std::string renderer_;
    std::string version_;
    std::string vendor_;
    StringList extensions_;
    gfx::Control* control_;
    std::unique_ptr<gfx::GlSurface> context_;
    gfx::FrameKeeping keeping_ = gfx::FrameKeeping::SaveAndRestore;
    // Where the frame is drawn when the swap does not keep it; GL objects of the context.
    std::unique_ptr<gfx::PersistentCanvas> canvas_;
    // The last frame, kept in client memory when the swap may discard it.
    gfx::SavedFrame savedFrame_;
    // The size last given to the surface, at least 1 x 1.
    int width_ = 1;
    int height_ = 1;
    // GL_MAX_VIEWPORT_DIMS; no bound where the driver does not say.
    int largestWidth_ = std::numeric_limits<int>::max();
    int largestHeight_ = std::numeric_limits<int>::max();
    int fieldOfView_ = 50;
    int farPlane_ = 100;
    bool holdSwaps_ = false;
    bool frameHeld_ = false;
};

// The pixel format a view asks for: always a 32-bit RGBA window format with a 32-bit depth
// buffer; bit 0 of `flags` adds double buffering, bit 1 adds 8 stencil bits.
gfx::PixelFormatDescriptor RequestedPixelFormat(int flags);

// Splits the driver's extension string at single blanks; empty names where two blanks meet.
StringList SplitExtensions(const std::string& text);
