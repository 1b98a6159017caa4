#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct wl_output;
struct wl_surface;
struct xdg_wm_base;
struct zwlr_layer_shell_v1;

namespace wayland {

// The shells that can show a surface over a whole output, as far as the compositor offers them.
struct Shells {
    zwlr_layer_shell_v1* layerShell = nullptr;
    xdg_wm_base* wmBase = nullptr;
    // The title of the full-screen windows.
    std::string title;
};

// What the compositor tells a surface through its role: the size it gives it in its own units
// (0 where the client may choose), and that it will not show the surface again.
struct RoleEvents {
    std::function<void(int32_t width, int32_t height)> configured;
    std::function<void()> closed;
};

// The role that shows a saver surface over a whole output: an overlay of the layer shell, above
// every window and panel and taking the keyboard, or a full-screen xdg-shell window where the
// compositor has no layer shell. The surface's owner commits it once the role is given.
class SurfaceRole {
  public:
    virtual ~SurfaceRole() = default;

    // Takes the overlay layer anew. A compositor that stacks a layer's surfaces by when they
    // took it, the newest lowest (Debian 12's sway), then shows the locker over the surface and
    // gives the keyboard to the locker, its oldest overlay asking for it. Nothing for a window.
    virtual void StepAside() {}
};

// The overlay where the compositor has the layer shell, else the full-screen window.
std::unique_ptr<SurfaceRole> MakeSurfaceRole(const Shells& shells, wl_surface* surface,
                                             wl_output* output, RoleEvents events);

}  // namespace wayland
