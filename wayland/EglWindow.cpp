/*
 * Sets up desktop OpenGL on a Wayland compositor through EGL. EglDisplay opens the connection's
 * EGL display and settles on one configuration; an EglWindow then uses that display and
 * configuration to build a context, a native window and a drawing surface for one wl_surface.
 * Setup failures are thrown as exceptions, while making current and swapping report failure by
 * returning false. MakeCurrent has to come before drawing, and a new size given to Resize shows
 * only with a later SwapBuffers.
 */
#include "wayland/EglWindow.h"

#include <EGL/eglext.h>
#include <wayland-egl.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "wayland/EglConfig.h"

namespace wayland {

namespace {

int ConfigAttribute(EGLDisplay display, EGLConfig config, EGLint name) {
    EGLint value = 0;
    eglGetConfigAttrib(display, config, name, &value);
    return value;
}

// eglGetError reports on the latest EGL call of the thread and resets the code, so this must run
// before any further EGL call, clean-up included.
std::string EglErrorText(const char* what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", eglGetError());
    return std::string(what) + " (EGL error " + code + ")";
}

gfx::GlProc LookUp(const char* name) {
    return eglGetProcAddress(name);
}

}  // namespace

EglDisplay::EglDisplay(wl_display* display) {
    display_ = eglGetPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, display, nullptr);
    EGLint major = 0;
    EGLint minor = 0;
    // The display is set back to EGL_NO_DISPLAY on failure, the value the destructor tests for.
    if (display_ == EGL_NO_DISPLAY || eglInitialize(display_, &major, &minor) != EGL_TRUE) {
        display_ = EGL_NO_DISPLAY;
        throw std::runtime_error(EglErrorText("EGL cannot draw on this compositor"));
    }
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
        throw std::runtime_error(EglErrorText("EGL offers no desktop OpenGL"));
    }
    // The sizes are minimums, so deeper colours, an alpha channel or multisampling can still turn
    // up in the result; ChooseEglConfig does the finer ranking.
    const EGLint wanted[] = {EGL_SURFACE_TYPE,
                             EGL_WINDOW_BIT,
                             EGL_RENDERABLE_TYPE,
                             EGL_OPENGL_BIT,
                             EGL_RED_SIZE,
                             8,
                             EGL_GREEN_SIZE,
                             8,
                             EGL_BLUE_SIZE,
                             8,
                             EGL_DEPTH_SIZE,
                             16,
                             EGL_NONE};
    EGLint count = 0;
    // With no array to fill, this call only counts the matches. The second call fills the array
    // and updates count to the number really stored, which bounds the loop below.
    eglChooseConfig(display_, wanted, nullptr, 0, &count);
    std::vector<EGLConfig> configs(size_t(std::max(0, count)));
    if (count <= 0 ||
        eglChooseConfig(display_, wanted, configs.data(), count, &count) != EGL_TRUE) {
        eglTerminate(display_);
        display_ = EGL_NO_DISPLAY;
        throw std::runtime_error("EGL has no window format with 8-bit colours and a depth buffer");
    }
    // Filled in the order of configs, so the index ChooseEglConfig returns picks the matching EGL
    // handle.
    std::vector<EglConfigTraits> traits;
    for (EGLint i = 0; i < count; ++i) {
        EglConfigTraits t;
        t.red = ConfigAttribute(display_, configs[size_t(i)], EGL_RED_SIZE);
        t.green = ConfigAttribute(display_, configs[size_t(i)], EGL_GREEN_SIZE);
        t.blue = ConfigAttribute(display_, configs[size_t(i)], EGL_BLUE_SIZE);
        t.alpha = ConfigAttribute(display_, configs[size_t(i)], EGL_ALPHA_SIZE);
        t.depth = ConfigAttribute(display_, configs[size_t(i)], EGL_DEPTH_SIZE);
        t.stencil = ConfigAttribute(display_, configs[size_t(i)], EGL_STENCIL_SIZE);
        t.samples = ConfigAttribute(display_, configs[size_t(i)], EGL_SAMPLES);
        traits.push_back(t);
    }
    config_ = configs[size_t(ChooseEglConfig(traits))];
    // Read back from the chosen configuration, since it may have more than the 16 depth bits asked
    // for.
    canvasFormat_.depthBits = ConfigAttribute(display_, config_, EGL_DEPTH_SIZE);
    canvasFormat_.stencilBits = ConfigAttribute(display_, config_, EGL_STENCIL_SIZE);
}

// EGL is released but not terminated: terminating unloads Mesa's driver, whose one-time
// allocations are then unreachable and show as leaks in every sanitizer run. The display is
// made once per run and goes with the process, right after the connection.
EglDisplay::~EglDisplay() {
    if (display_ != EGL_NO_DISPLAY) {
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglReleaseThread();
    }
}

// Builds the context, then the native window, then the surface. A constructor that throws gets no
// destructor call, so each failure branch releases by hand what was made before it. Sides below 1
// are raised to 1: a 0 x 0 request makes a 1 x 1 window.
EglWindow::EglWindow(const EglDisplay& egl, wl_surface* surface, int width, int height)
    : egl_(egl), width_(std::max(1, width)), height_(std::max(1, height)) {
    // No attributes: the driver's default desktop context, which has the compatibility profile.
    context_ = eglCreateContext(egl_.display(), egl_.config(), EGL_NO_CONTEXT, nullptr);
    if (context_ == EGL_NO_CONTEXT) {
        throw std::runtime_error(EglErrorText("EGL cannot make an OpenGL context"));
    }
    window_ = wl_egl_window_create(surface, width_, height_);
    if (window_ == nullptr) {
        eglDestroyContext(egl_.display(), context_);
        throw std::runtime_error("cannot make an EGL window of " + std::to_string(width_) + " x " +
                                 std::to_string(height_));
    }
    surface_ = eglCreatePlatformWindowSurface(egl_.display(), egl_.config(), window_, nullptr);
    if (surface_ == EGL_NO_SURFACE) {
        // The text is built before the clean-up, because eglDestroyContext would replace the error
        // code it reports.
        const std::string why = EglErrorText("EGL cannot draw into the surface");
        wl_egl_window_destroy(window_);
        eglDestroyContext(egl_.display(), context_);
        throw std::runtime_error(why);
    }
}

EglWindow::~EglWindow() {
    const EGLDisplay display = egl_.display();
    // EGL puts off destroying a context or surface that is still current, so this one is unbound
    // first. Another window's current context is left alone.
    if (eglGetCurrentContext() == context_) {
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    // The EGL surface goes before the native window it draws into.
    eglDestroySurface(display, surface_);
    eglDestroyContext(display, context_);
    wl_egl_window_destroy(window_);
}

bool EglWindow::IsCurrent() const {
    // Without the first test, a missing context would count as current whenever the thread has
    // none, as eglGetCurrentContext then returns EGL_NO_CONTEXT too.
    return context_ != EGL_NO_CONTEXT && eglGetCurrentContext() == context_;
}

bool EglWindow::MakeCurrent() {
    if (eglMakeCurrent(egl_.display(), surface_, surface_, context_) != EGL_TRUE) {
        return false;
    }
    // The swap interval applies to the surface bound to the current context, so it can be set only
    // after a successful eglMakeCurrent, and once is enough. With 0, swaps do not wait for the
    // compositor's frame timing, so pacing is left to the caller.
    if (!intervalSet_) {
        intervalSet_ = true;
        eglSwapInterval(egl_.display(), 0);
    }
    return true;
}

void EglWindow::Resize(int width, int height) {
    // The same lower limit of 1 as in the constructor, so width_ and height_ never hold zero or a
    // negative size.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    // Takes effect with the next swap, which commits the surface at its new size.
    wl_egl_window_resize(window_, width_, height_, 0, 0);
}

bool EglWindow::SwapBuffers() {
    return eglSwapBuffers(egl_.display(), surface_) == EGL_TRUE;
}

gfx::GlProcLookup EglWindow::procLookup() const {
    return &LookUp;
}

}  // namespace wayland
