/*
 * Gathers the events of one output into fields and acts on them at "done". Without a surface, Done
 * hands the output to its owner through described_; with one, it passes on the scale and name,
 * which the surface stores. A new mode is not pushed: the surface reads it when a configure leaves
 * the size open.
 */
#include "wayland/SessionOutput.h"

#include <wayland-client.h>

#include <algorithm>

#include "wayland/SaverSurface.h"

namespace wayland {

struct SessionOutput::Listener {
    static void Geometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t,
                         const char*, const char*, int32_t) {}
    static void Mode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height,
                     int32_t) {
        // An output may announce several modes; the one in use carries this flag.
        if ((flags & WL_OUTPUT_MODE_CURRENT) != 0) {
            auto* self = static_cast<SessionOutput*>(data);
            self->modeWidth_ = width;
            self->modeHeight_ = height;
        }
    }
    static void Done(void* data, wl_output*) { static_cast<SessionOutput*>(data)->Done(); }
    static void Scale(void* data, wl_output*, int32_t factor) {
        static_cast<SessionOutput*>(data)->scale_ = std::max(1, factor);
    }
    static void Name(void* data, wl_output*, const char* name) {
        static_cast<SessionOutput*>(data)->name_ = name;
    }
    static void Description(void*, wl_output*, const char*) {}
    static constexpr wl_output_listener kEvents = {Geometry, Mode, Done, Scale, Name, Description};
};

SessionOutput::SessionOutput(wl_output* output, uint32_t registryName, std::string name,
                             std::function<void(SessionOutput&)> described)
    : output_(output),
      registryName_(registryName),
      described_(std::move(described)),
      name_(std::move(name)) {
    wl_output_add_listener(output_, &Listener::kEvents, this);
}

SessionOutput::~SessionOutput() {
    // Members are destroyed in reverse order, so the surface, declared first, would otherwise
    // outlive the proxy and the other fields.
    surface.reset();
    if (output_ != nullptr) {
        wl_output_destroy(output_);
    }
}

void SessionOutput::Release() {
    // An older output does not know the release request; there only the local proxy goes.
    if (wl_output_get_version(output_) >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
        wl_output_release(output_);
    } else {
        wl_output_destroy(output_);
    }
    // Tells the destructor that the proxy is gone. Release must not run a second time, since it
    // reads the version from this pointer.
    output_ = nullptr;
}

void SessionOutput::Done() {
    if (surface == nullptr) {
        described_(*this);
    } else {
        surface->SetScale(scale_);
        surface->SetName(name_);
    }
}

}  // namespace wayland
