/*
 * Keeps at most one frame request out for a surface and ties it to buffer swaps: Request replaces
 * a pending one, and Answered clears it before the handler runs.
 */
#include "wayland/FrameCallback.h"

#include <wayland-client.h>

namespace wayland {

const wl_callback_listener FrameCallback::kListener = {Answered};

void FrameCallback::Request() {
    Drop();
    request_ = wl_surface_frame(surface_);
    wl_callback_add_listener(request_, &kListener, this);
}

void FrameCallback::Drop() {
    if (request_ != nullptr) {
        wl_callback_destroy(request_);
        request_ = nullptr;
    }
}

void FrameCallback::Answered(void* data, wl_callback*, uint32_t) {
    auto* self = static_cast<FrameCallback*>(data);
    // Dropped first, so the handler finds awaited() false and may ask again.
    self->Drop();
    if (self->onFrameWanted_) {
        self->onFrameWanted_();
    }
}

bool FramedGlSurface::SwapBuffers() {
    beforeSwap_();
    const bool swapped = context_->SwapBuffers();
    afterSwap_(swapped);
    return swapped;
}

}  // namespace wayland
