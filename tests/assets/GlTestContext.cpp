#include "GlTestContext.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <stdexcept>

namespace {

// One connection for the whole test program. Closing it would make Mesa unload its driver, and
// what the driver keeps for the process would then show up in leak reports with no library
// name left to tell whose it is.
Display* SharedDisplay() {
    static Display* const display = XOpenDisplay(nullptr);
    return display;
}

}  // namespace

struct GlTestContext::Resources {
    Display* display = nullptr;
    Colormap colormap = 0;
    Window window = 0;
    GLXContext context = nullptr;

    ~Resources() {
        if (context != nullptr) {
            glXMakeCurrent(display, 0, nullptr);
            glXDestroyContext(display, context);
        }
        if (window != 0) {
            XDestroyWindow(display, window);
        }
        if (colormap != 0) {
            XFreeColormap(display, colormap);
        }
        if (display != nullptr) {
            XSync(display, False);
        }
    }
};

GlTestContext::GlTestContext() : resources_(std::make_unique<Resources>()) {
    Resources& r = *resources_;
    r.display = SharedDisplay();
    if (r.display == nullptr) {
        throw std::runtime_error("No X display; run the tests under tools/with-xvfb");
    }
    int attributes[] = {
        GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, None};
    XVisualInfo* visual = glXChooseVisual(r.display, DefaultScreen(r.display), attributes);
    if (visual == nullptr) {
        throw std::runtime_error("No RGBA double-buffered GLX visual");
    }
    const Window root = RootWindow(r.display, visual->screen);
    r.colormap = XCreateColormap(r.display, root, visual->visual, AllocNone);
    XSetWindowAttributes windowAttributes{};
    windowAttributes.colormap = r.colormap;
    r.window = XCreateWindow(r.display, root, 0, 0, kWidth, kHeight, 0, visual->depth, InputOutput,
                             visual->visual, CWColormap, &windowAttributes);
    r.context = glXCreateContext(r.display, visual, nullptr, True);
    XFree(visual);
    if (r.context == nullptr || !glXMakeCurrent(r.display, r.window, r.context)) {
        throw std::runtime_error("Cannot make a GLX context current");
    }
}

GlTestContext::~GlTestContext() = default;
