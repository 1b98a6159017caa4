#pragma once

#include <memory>

#include "gfx/GlSurface.h"

namespace gfx {

// A picture of the window's size kept on the GPU between frames, for drivers whose buffer
// swap does not keep the back buffer: a framebuffer object with a colour texture and a depth
// (and stencil) renderbuffer. While it exists it is bound for drawing and reading, so all
// drawing and every glReadPixels go to it; each frame is copied to the back buffer on the GPU
// just before the swap and never passes through client memory.
//
// Every operation, destruction included, needs the context it was made in to be current.
class PersistentCanvas {
  public:
    // Creates a cleared canvas in the current context and binds it; `lookup` finds the
    // context's entry points. Null when the context has no framebuffer objects with blits, or
    // when the driver cannot render to the format.
    static std::unique_ptr<PersistentCanvas> Create(int width, int height,
                                                    const CanvasFormat& format,
                                                    GlProcLookup lookup);
    ~PersistentCanvas();
    PersistentCanvas(const PersistentCanvas&) = delete;
    PersistentCanvas& operator=(const PersistentCanvas&) = delete;

    // Follows the window's size. What both sizes share stays where it was on the screen,
    // anchored at the top left as the window's own picture is; the rest starts cleared. False
    // (and the old canvas kept) when the new size cannot be made.
    bool Resize(int width, int height);

    // Copies the canvas into the window's back buffer. FinishPresent binds the canvas again
    // once the buffers have been swapped.
    void CopyToBackBuffer();
    void FinishPresent();

    // The context is gone or about to be destroyed with everything in it: forget the objects
    // without calling GL.
    void Abandon();

    int width() const { return width_; }
    int height() const { return height_; }

    struct Functions;
    struct Buffers;

  private:
    PersistentCanvas(std::unique_ptr<Functions> gl, const CanvasFormat& format);
    bool MakeBuffers(int width, int height, Buffers& out) const;
    void DeleteBuffers(Buffers& buffers) const;
    void ClearBound() const;

    std::unique_ptr<Functions> gl_;
    CanvasFormat format_;
    std::unique_ptr<Buffers> buffers_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace gfx
