#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "gfx/GlSurface.h"

struct wl_callback;
struct wl_callback_listener;
struct wl_surface;

namespace wayland {

// The compositor's word that it wants the next frame of one surface: asked for with every swap,
// it comes once the compositor has shown the frame, and never while it does not show the surface.
class FrameCallback {
  public:
    explicit FrameCallback(wl_surface* surface) : surface_(surface) {}
    ~FrameCallback() { Drop(); }
    FrameCallback(const FrameCallback&) = delete;
    FrameCallback& operator=(const FrameCallback&) = delete;

    // Called, during the session's dispatch, when the compositor wants the next frame.
    void SetOnFrameWanted(std::function<void()> handler) { onFrameWanted_ = std::move(handler); }

    // Asks for the word with the surface's next commit (the one a swap makes), in place of a
    // request not yet answered.
    void Request();

    // The request stays with the surface's pending state; its answer is no longer wanted.
    void Drop();

    // Whether a request is out and has not been answered.
    bool awaited() const { return request_ != nullptr; }

  private:
    static void Answered(void* data, wl_callback* callback, uint32_t time);
    static const wl_callback_listener kListener;

    wl_surface* surface_;
    wl_callback* request_ = nullptr;
    std::function<void()> onFrameWanted_;
};

// A surface's context that asks for the frame callback with every swap: a request made before
// the swap goes with the commit that the swap makes. `afterSwap` learns whether the swap worked.
class FramedGlSurface : public gfx::GlSurface {
  public:
    FramedGlSurface(std::unique_ptr<gfx::GlSurface> context, std::function<void()> beforeSwap,
                    std::function<void(bool)> afterSwap)
        : context_(std::move(context)),
          beforeSwap_(std::move(beforeSwap)),
          afterSwap_(std::move(afterSwap)) {}

    bool MakeCurrent() override { return context_->MakeCurrent(); }
    bool IsCurrent() const override { return context_->IsCurrent(); }
    void Resize(int width, int height) override { context_->Resize(width, height); }
    bool SwapBuffers() override;
    bool DoubleBuffered() const override { return context_->DoubleBuffered(); }
    bool SwapCopies() const override { return context_->SwapCopies(); }
    bool LastSwapKeptBackBuffer() const override { return context_->LastSwapKeptBackBuffer(); }
    gfx::CanvasFormat canvasFormat() const override { return context_->canvasFormat(); }
    gfx::GlProcLookup procLookup() const override { return context_->procLookup(); }
    std::string FailureCause() const override { return context_->FailureCause(); }

  private:
    std::unique_ptr<gfx::GlSurface> context_;
    std::function<void()> beforeSwap_;
    std::function<void(bool)> afterSwap_;
};

}  // namespace wayland
