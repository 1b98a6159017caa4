#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "wayland/FrameCallback.h"
#include "wayland/SurfaceRole.h"
#include "wayland/WaylandSession.h"

struct wl_compositor;
struct wl_surface;

namespace wayland {

class EglDisplay;
class SaverSurface;
class SessionOutput;

// What a saver surface tells its session.
class SurfaceSession {
  public:
    // The compositor has sized the surface for the first time.
    virtual void SurfaceShown(SaverSurface& surface) = 0;
    // A swap of the surface has committed its first frame.
    virtual void FirstFrameShown() = 0;
    // The compositor will not show the surface on `output` again: the output goes with it.
    virtual void SurfaceClosed(SessionOutput& output) = 0;
    // The surface is being destroyed.
    virtual void SurfaceGone(wl_surface* surface) = 0;

  protected:
    ~SurfaceSession() = default;
};

// The saver's surface on one output, with the role that shows it there (see SurfaceRole) and the
// frame callbacks of its swaps. Its size is the one the compositor gives, in pixels: the
// compositor's units times the output's scale.
class SaverSurface : public OutputSurface {
  public:
    SaverSurface(SurfaceSession& session, wl_compositor* compositor, const Shells& shells,
                 const EglDisplay& egl, SessionOutput& output);
    ~SaverSurface() override;
    SaverSurface(const SaverSurface&) = delete;
    SaverSurface& operator=(const SaverSurface&) = delete;

    int ClientWidth() const override { return width_ * scale_; }
    int ClientHeight() const override { return height_ * scale_; }
    void SetOnResize(std::function<void()> handler) override { onResize_ = std::move(handler); }

    const std::string& outputName() const override { return name_; }
    std::unique_ptr<gfx::GlSurface> MakeGlSurface() override;
    void ApplyResize() override;
    void SetOnFrameWanted(std::function<void()> handler) override {
        frames_.SetOnFrameWanted(std::move(handler));
    }
    bool AwaitingCompositor() const override { return frames_.awaited(); }

    // The output's scale changed: the surface keeps its size in the compositor's units and
    // takes a buffer with as many more pixels.
    void SetScale(int32_t scale);

    void SetName(const std::string& name) { name_ = name; }

    // The output has gone; the surface stays until its owner lets go of it.
    void Detach() { output_ = nullptr; }

    // See SurfaceRole::StepAside.
    void StepAside() { role_->StepAside(); }

  private:
    void Configured(int32_t width, int32_t height);
    void Closed();
    void Swapped(bool swapped);

    SurfaceSession& session_;
    const EglDisplay& egl_;
    // Null once the output has gone.
    SessionOutput* output_;
    std::string name_;
    wl_surface* surface_ = nullptr;
    std::unique_ptr<SurfaceRole> role_;
    FrameCallback frames_;
    int width_ = 1;
    int height_ = 1;
    int scale_ = 1;
    int appliedWidth_ = 0;
    int appliedHeight_ = 0;
    int appliedScale_ = 1;
    bool shown_ = false;
    // A swap has committed a frame.
    bool framed_ = false;
    std::function<void()> onResize_;
};

}  // namespace wayland
