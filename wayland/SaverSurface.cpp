/*
 * Creates a surface, gives it its role and passes the compositor's sizes on to the GL side. The
 * first configure reports the surface to the session; later sizes and scales are only stored until
 * ApplyResize puts them into effect. Swaps made through MakeGlSurface's context request frame
 * callbacks and report the first frame.
 */
#include "wayland/SaverSurface.h"

#include <wayland-client.h>

#include <algorithm>

#include "wayland/EglWindow.h"
#include "wayland/SessionOutput.h"

namespace wayland {

SaverSurface::SaverSurface(SurfaceSession& session, wl_compositor* compositor, const Shells& shells,
                           const EglDisplay& egl, SessionOutput& output)
    : session_(session),
      egl_(egl),
      output_(&output),
      name_(output.name()),
      surface_(wl_compositor_create_surface(compositor)),
      frames_(surface_) {
    scale_ = std::max(1, output.scale());
    appliedScale_ = scale_;
    wl_surface_set_buffer_scale(surface_, scale_);
    role_ = MakeSurfaceRole(shells, surface_, output.output(),
                            {[this](int32_t width, int32_t height) { Configured(width, height); },
                             [this] { Closed(); }});
    // No buffer is attached yet: this commit sends the role's initial state, which the compositor
    // answers with the first configure.
    wl_surface_commit(surface_);
}

SaverSurface::~SaverSurface() {
    frames_.Drop();
    session_.SurfaceGone(surface_);
    // Wayland wants the role object destroyed before its surface.
    role_.reset();
    wl_surface_destroy(surface_);
}

std::unique_ptr<gfx::GlSurface> SaverSurface::MakeGlSurface() {
    return std::make_unique<FramedGlSurface>(
        std::make_unique<EglWindow>(egl_, surface_, ClientWidth(), ClientHeight()),
        [this] { frames_.Request(); }, [this](bool swapped) { Swapped(swapped); });
}

void SaverSurface::ApplyResize() {
    const int width = ClientWidth();
    const int height = ClientHeight();
    if (scale_ != appliedScale_) {
        // Goes with the next commit, together with the buffer of the new size: a scale
        // change alone keeps the pixels and changes the size the compositor expects.
        appliedScale_ = scale_;
        wl_surface_set_buffer_scale(surface_, scale_);
    }
    // Compared in pixels, so a scale change counts too: 1920 x 1080 units going from scale 1 to 2
    // become 3840 x 2160.
    if (width == appliedWidth_ && height == appliedHeight_) {
        return;
    }
    appliedWidth_ = width;
    appliedHeight_ = height;
    if (onResize_) {
        onResize_();
    }
}

void SaverSurface::SetScale(int32_t scale) {
    scale_ = std::max(1, scale);
}

void SaverSurface::Configured(int32_t width, int32_t height) {
    if ((width <= 0 || height <= 0) && output_ != nullptr) {
        // A full-screen window may be left to choose: the output's own size.
        width = output_->modeWidth() / std::max(1, output_->scale());
        // A 3840 x 2160 mode at scale 2 gives 1920 x 1080 units; ClientWidth and ClientHeight
        // multiply the scale back in.
        height = output_->modeHeight() / std::max(1, output_->scale());
    }
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    if (!shown_) {
        shown_ = true;
        // The first size counts as applied, so ApplyResize calls no handler until the size
        // differs.
        appliedWidth_ = ClientWidth();
        appliedHeight_ = ClientHeight();
        session_.SurfaceShown(*this);
    }
}

void SaverSurface::Closed() {
    if (output_ != nullptr) {
        session_.SurfaceClosed(*output_);
    }
}

void SaverSurface::Swapped(bool swapped) {
    if (!swapped) {
        // A failed swap may not have committed the request, and AwaitingCompositor would then stay
        // true with no answer to come.
        frames_.Drop();
    } else if (!framed_) {
        framed_ = true;
        session_.FirstFrameShown();
    }
}

}  // namespace wayland
