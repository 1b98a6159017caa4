/*
 * Gives a surface the role that puts it on an output: a layer surface above everything else, or a
 * full-screen window where there is no layer shell. Both constructors only send requests; the
 * caller's first commit makes the compositor answer with a configure. Each configure is
 * acknowledged and then passed to the owner through RoleEvents, as is a close. The listeners hold
 * a plain pointer to the role, so it must neither be copied nor moved.
 */
#include "wayland/SurfaceRole.h"

#include <wayland-client.h>

#include "wayland/LayerShellProtocol.h"
#include "xdg-shell-client-protocol.h"

namespace wayland {

namespace {

// The namespace compositors show for our layer surfaces (in sway's tree, for example).
constexpr const char* kLayerNamespace = "quindle-saver";

class OverlayRole : public SurfaceRole {
  public:
    OverlayRole(zwlr_layer_shell_v1* layerShell, wl_surface* surface, wl_output* output,
                RoleEvents events)
        : surface_(surface), events_(std::move(events)) {
        layer_ = zwlr_layer_shell_v1_get_layer_surface(
            layerShell, surface, output, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, kLayerNamespace);
        zwlr_layer_surface_v1_add_listener(layer_, &kListener, this);
        // Size 0 x 0 anchored to every edge: the compositor gives the whole output.
        zwlr_layer_surface_v1_set_size(layer_, 0, 0);
        zwlr_layer_surface_v1_set_anchor(
            layer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                        ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
        // With -1 the surface ignores the space that panels reserve; with 0 the compositor would
        // fit it into what they leave free.
        zwlr_layer_surface_v1_set_exclusive_zone(layer_, -1);
        // The value 1 asks for exclusive keyboard focus, so that key presses reach the saver
        // without a click.
        zwlr_layer_surface_v1_set_keyboard_interactivity(layer_, 1);
    }

    ~OverlayRole() override { zwlr_layer_surface_v1_destroy(layer_); }
    OverlayRole(const OverlayRole&) = delete;
    OverlayRole& operator=(const OverlayRole&) = delete;

    void StepAside() override {
        // The layer of an existing surface can be changed only from a later protocol version on;
        // sending the request to an older object would be a protocol error that ends the
        // connection.
        if (zwlr_layer_surface_v1_get_version(layer_) <
            ZWLR_LAYER_SURFACE_V1_SET_LAYER_SINCE_VERSION) {
            return;
        }
        zwlr_layer_surface_v1_set_layer(layer_, ZWLR_LAYER_SHELL_V1_LAYER_TOP);
        // The layer is pending state until a commit. Without this one, the second set_layer would
        // replace the first and the surface would never leave the overlay layer.
        wl_surface_commit(surface_);
        zwlr_layer_surface_v1_set_layer(layer_, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY);
        wl_surface_commit(surface_);
    }

  private:
    static void Configure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width,
                          uint32_t height) {
        // Acknowledged before the owner hears of the size, so that a commit made in response
        // already counts as an answer to this configure.
        zwlr_layer_surface_v1_ack_configure(layer, serial);
        static_cast<OverlayRole*>(data)->events_.configured(int32_t(width), int32_t(height));
    }
    static void Closed(void* data, zwlr_layer_surface_v1*) {
        static_cast<OverlayRole*>(data)->events_.closed();
    }
    static constexpr zwlr_layer_surface_v1_listener kListener = {Configure, Closed};

    wl_surface* surface_;
    RoleEvents events_;
    zwlr_layer_surface_v1* layer_ = nullptr;
};

// The fallback through xdg-shell, an ordinary window asked to go full screen. It keeps the last
// size the toplevel was given, because that size and the event that completes it arrive
// separately.
class FullScreenWindowRole : public SurfaceRole {
  public:
    FullScreenWindowRole(xdg_wm_base* wmBase, const std::string& title, wl_surface* surface,
                         wl_output* output, RoleEvents events)
        : events_(std::move(events)) {
        xdgSurface_ = xdg_wm_base_get_xdg_surface(wmBase, surface);
        xdg_surface_add_listener(xdgSurface_, &kSurfaceListener, this);
        toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
        xdg_toplevel_add_listener(toplevel_, &kToplevelListener, this);
        xdg_toplevel_set_title(toplevel_, title.c_str());
        xdg_toplevel_set_app_id(toplevel_, "quindle");
        // The output is a preference that the compositor may overrule.
        xdg_toplevel_set_fullscreen(toplevel_, output);
    }

    ~FullScreenWindowRole() override {
        // The toplevel must go before the xdg_surface it was made from; the other order is a
        // protocol error.
        xdg_toplevel_destroy(toplevel_);
        xdg_surface_destroy(xdgSurface_);
    }
    FullScreenWindowRole(const FullScreenWindowRole&) = delete;
    FullScreenWindowRole& operator=(const FullScreenWindowRole&) = delete;

  private:
    // The toplevel's size comes first; the surface's configure makes it count.
    static void SurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
        auto* self = static_cast<FullScreenWindowRole*>(data);
        xdg_surface_ack_configure(surface, serial);
        // A toplevel configure of 1920 x 1080 is only stored, and reported here once the surface's
        // configure follows. A size of 0 x 0 means the choice is left to the client and is passed
        // on as it is; SaverSurface::Configured then takes the output's size.
        self->events_.configured(self->width_, self->height_);
    }
    static void ToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height,
                                  wl_array*) {
        auto* self = static_cast<FullScreenWindowRole*>(data);
        self->width_ = width;
        self->height_ = height;
    }
    static void ToplevelClose(void* data, xdg_toplevel*) {
        static_cast<FullScreenWindowRole*>(data)->events_.closed();
    }
    static constexpr xdg_surface_listener kSurfaceListener = {SurfaceConfigure};
    // The null entries belong to events that start with versions 4 and 5 of xdg_wm_base; binding
    // it that high needs handlers here, as libwayland aborts on a null one.
    static constexpr xdg_toplevel_listener kToplevelListener = {ToplevelConfigure, ToplevelClose,
                                                                nullptr, nullptr};

    RoleEvents events_;
    xdg_surface* xdgSurface_ = nullptr;
    xdg_toplevel* toplevel_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
};

}  // namespace

// The layer shell wins whenever it is there, so wmBase is used, and must be valid, only when
// layerShell is null.
std::unique_ptr<SurfaceRole> MakeSurfaceRole(const Shells& shells, wl_surface* surface,
                                             wl_output* output, RoleEvents events) {
    if (shells.layerShell != nullptr) {
        return std::make_unique<OverlayRole>(shells.layerShell, surface, output, std::move(events));
    }
    return std::make_unique<FullScreenWindowRole>(shells.wmBase, shells.title, surface, output,
                                                  std::move(events));
}

}  // namespace wayland
