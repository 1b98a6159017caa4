#pragma once

#include <EGL/egl.h>

#include <memory>

#include "gfx/GlSurface.h"

struct wl_display;
struct wl_surface;
struct wl_egl_window;

namespace wayland {

// EGL on the compositor's connection (one per run), with the configuration every saver surface
// uses: an opaque window format (an alpha channel would let the desktop show through the picture)
// with a depth buffer, for desktop OpenGL.
class EglDisplay {
  public:
    // Throws std::runtime_error with one line when EGL cannot serve the connection.
    explicit EglDisplay(wl_display* display);
    ~EglDisplay();
    EglDisplay(const EglDisplay&) = delete;
    EglDisplay& operator=(const EglDisplay&) = delete;

    EGLDisplay display() const { return display_; }
    EGLConfig config() const { return config_; }
    const gfx::CanvasFormat& canvasFormat() const { return canvasFormat_; }

  private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLConfig config_ = nullptr;
    gfx::CanvasFormat canvasFormat_;
};

// A desktop OpenGL context (compatibility profile, for immediate mode) drawing into one
// wl_surface. No EGL configuration keeps the back buffer across a swap here, so the view keeps
// its frames by other means. Buffer swaps never wait for the compositor: the saver paces itself,
// and a surface the compositor stops showing must not stall the others.
class EglWindow : public gfx::GlSurface {
  public:
    // Throws std::runtime_error with one line when the context or surface cannot be made.
    EglWindow(const EglDisplay& egl, wl_surface* surface, int width, int height);
    ~EglWindow() override;
    EglWindow(const EglWindow&) = delete;
    EglWindow& operator=(const EglWindow&) = delete;

    bool MakeCurrent() override;
    bool IsCurrent() const override;
    void Resize(int width, int height) override;
    bool SwapBuffers() override;
    gfx::CanvasFormat canvasFormat() const override { return egl_.canvasFormat(); }
    gfx::GlProcLookup procLookup() const override;

  private:
    const EglDisplay& egl_;
    wl_egl_window* window_ = nullptr;
    EGLSurface surface_ = EGL_NO_SURFACE;
    EGLContext context_ = EGL_NO_CONTEXT;
    int width_;
    int height_;
    bool intervalSet_ = false;
};

}  // namespace wayland
