#include "x11/GlContext.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <GL/glxext.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "x11/XDisplay.h"

#ifndef GLX_SWAP_METHOD_OML
#define GLX_SWAP_METHOD_OML 0x8060
#define GLX_SWAP_COPY_OML 0x8062
#endif
#ifndef GLX_BACK_BUFFER_AGE_EXT
#define GLX_BACK_BUFFER_AGE_EXT 0x20F4
#endif

namespace x11 {

struct GlContext::Resources {
    Display* display = nullptr;
    GLXFBConfig config = nullptr;
    bool doubleBuffered = false;
    bool swapCopies = false;
    gfx::CanvasFormat canvasFormat;
    Colormap colormap = 0;
    Window window = 0;
    GLXContext context = nullptr;
    // Set by the first SwapBuffers, so that the window is mapped once.
    bool mapped = false;
    bool bufferAgeKnown = false;
    // Filled only for WindowLoss::EndsProcess, once the child window exists, and emptied before
    // the destructor destroys that window itself.
    std::optional<EndProcessWhenDrawableLost> lossEndsProcess;
    // Which call of the set-up failed, and why.
    std::string failure;
};

namespace {

// A failed query reads as 0, so an attribute the driver does not know counts as absent rather than
// as an error.
int Attribute(Display* display, GLXFBConfig config, int name) {
    int value = 0;
    if (glXGetFBConfigAttrib(display, config, name, &value) != Success) {
        return 0;
    }
    return value;
}

bool HasExtension(Display* display, const char* name) {
    const char* all = glXQueryExtensionsString(display, DefaultScreen(display));
    if (all == nullptr) {
        return false;
    }
    // The spaces around both the list and the name make the match a whole word:
    // GLX_EXT_swap_control must not be found inside GLX_EXT_swap_control_tear.
    const std::string list = std::string(" ") + all + " ";
    return list.find(std::string(" ") + name + " ") != std::string::npos;
}

gfx::FrameBufferTraits TraitsOf(Display* display, GLXFBConfig config, bool swapMethodKnown) {
    gfx::FrameBufferTraits t;
    t.windowDrawable = (Attribute(display, config, GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT) != 0;
    t.rgba = (Attribute(display, config, GLX_RENDER_TYPE) & GLX_RGBA_BIT) != 0;
    t.doubleBuffer = Attribute(display, config, GLX_DOUBLEBUFFER) != 0;
    t.colorBits = Attribute(display, config, GLX_BUFFER_SIZE);
    t.depthBits = Attribute(display, config, GLX_DEPTH_SIZE);
    t.stencilBits = Attribute(display, config, GLX_STENCIL_SIZE);
    t.samples = Attribute(display, config, GLX_SAMPLES);
    const int caveat = Attribute(display, config, GLX_CONFIG_CAVEAT);
    t.slow = caveat == GLX_SLOW_CONFIG || caveat == GLX_NON_CONFORMANT_CONFIG;
    t.swapCopies =
        swapMethodKnown && Attribute(display, config, GLX_SWAP_METHOD_OML) == GLX_SWAP_COPY_OML;
    if (XVisualInfo* visual = glXGetVisualFromFBConfig(display, config)) {
        t.hasVisual = visual->c_class == TrueColor || visual->c_class == DirectColor;
        t.visualDepth = visual->depth;
        XFree(visual);
    }
    return t;
}

}  // namespace

// A missing display is not reported here; SetPixelFormat refuses with the reason, and the
// destructor then has nothing to release.
GlContext::GlContext(Control& control, WindowLoss loss)
    : control_(control), loss_(loss), x_(std::make_unique<Resources>()) {
    x_->display = XDisplay();
}

GlContext::~GlContext() {
    Display* display = x_->display;
    if (display == nullptr) {
        return;
    }
    // The parent window may already be gone, taking the child with it; that is not an error.
    x_->lossEndsProcess.reset();
    XErrorTrap trap;
    if (x_->context != nullptr) {
        // GLX puts off destroying a context that is still current, so it is released first.
        if (glXGetCurrentContext() == x_->context) {
            glXMakeCurrent(display, None, nullptr);
        }
        glXDestroyContext(display, x_->context);
    }
    if (x_->window != 0) {
        XDestroyWindow(display, x_->window);
    }
    if (x_->colormap != 0) {
        XFreeColormap(display, x_->colormap);
    }
    trap.Failed();
}

bool GlContext::SetPixelFormat(const gfx::PixelFormatDescriptor& request,
                               gfx::BackBufferKeeping keeping) {
    Display* display = x_->display;
    if (display == nullptr || x_->window != 0) {
        x_->failure =
            display == nullptr ? "no X display is open" : "the pixel format is set already";
        return false;
    }
    // Asked of the X server itself, before any GLX call, which would only come back empty.
    int opcode = 0;
    int firstEvent = 0;
    int firstError = 0;
    if (!XQueryExtension(display, "GLX", &opcode, &firstEvent, &firstError)) {
        x_->failure = "the X server has no GLX extension";
        return false;
    }
    const int screen = DefaultScreen(display);
    int count = 0;
    GLXFBConfig* configs = glXGetFBConfigs(display, screen, &count);
    if (configs == nullptr || count == 0) {
        x_->failure = "glXGetFBConfigs found no frame-buffer configuration on screen " +
                      std::to_string(screen);
        if (configs != nullptr) {
            XFree(configs);
        }
        return false;
    }
    // Every attribute query searches the driver's whole list of configurations, and a software
    // driver offers hundreds, so querying all of them costs a noticeable part of start-up. The
    // driver's own filter finds the ones that can serve at all (a window, RGBA, an X visual, the
    // requested buffering); only those are looked at, still in the driver's order.
    const int usable[] = {GLX_DRAWABLE_TYPE,
                          GLX_WINDOW_BIT,
                          GLX_RENDER_TYPE,
                          GLX_RGBA_BIT,
                          GLX_X_RENDERABLE,
                          True,
                          GLX_DOUBLEBUFFER,
                          (request.dwFlags & gfx::PFD_DOUBLEBUFFER) != 0 ? True : False,
                          None};
    int usableCount = 0;
    GLXFBConfig* usableConfigs = glXChooseFBConfig(display, screen, usable, &usableCount);
    std::unordered_set<GLXFBConfig> candidates(usableConfigs, usableConfigs + usableCount);
    if (usableConfigs != nullptr) {
        XFree(usableConfigs);
    }
    const bool swapMethodKnown = HasExtension(display, "GLX_OML_swap_method");
    std::vector<gfx::FrameBufferTraits> traits(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (candidates.count(configs[i]) != 0) {
            traits[size_t(i)] = TraitsOf(display, configs[i], swapMethodKnown);
        }
    }
    // Only the automatic choice looks for a copying swap; a forced path takes the
    // configuration that a driver without one would give.
    const int chosen = ChooseFrameBuffer(traits, request, DefaultDepth(display, screen),
                                         keeping == gfx::BackBufferKeeping::Automatic);
    if (chosen >= 0) {
        const gfx::FrameBufferTraits& t = traits[size_t(chosen)];
        x_->config = configs[chosen];
        x_->doubleBuffered = t.doubleBuffer;
        x_->swapCopies = t.swapCopies && keeping == gfx::BackBufferKeeping::Automatic;
        x_->canvasFormat.depthBits = t.depthBits;
        x_->canvasFormat.stencilBits = t.stencilBits;
    }
    XFree(configs);
    x_->bufferAgeKnown = HasExtension(display, "GLX_EXT_buffer_age");
    if (chosen < 0) {
        x_->failure = std::string("no GLX visual with ") +
                      ((request.dwFlags & gfx::PFD_DOUBLEBUFFER) != 0 ? "double" : "single") +
                      " buffering and RGBA for a window";
        return false;
    }

    XVisualInfo* visual = glXGetVisualFromFBConfig(display, x_->config);
    if (visual == nullptr) {
        x_->failure = "glXGetVisualFromFBConfig gave no X visual for the chosen configuration";
        return false;
    }
    const Window parent = control_.NativeWindow();
    {
        XErrorTrap trap;
        x_->colormap =
            XCreateColormap(display, RootWindow(display, screen), visual->visual, AllocNone);
        if (trap.Failed()) {
            x_->colormap = 0;
            x_->failure = "XCreateColormap failed: " + trap.Description();
        }
    }
    if (x_->colormap != 0) {
        XErrorTrap trap;
        XSetWindowAttributes attributes{};
        attributes.colormap = x_->colormap;
        attributes.border_pixel = 0;
        // No background: until the first swap, the parent's picture shows through unchanged.
        attributes.background_pixmap = None;
        attributes.event_mask = 0;
        // 1 x 1 until the view gives it its size, which the driver's limits bound: a driver
        // made current on a larger window than it can draw may crash on the first frame.
        x_->window = XCreateWindow(
            display, parent, 0, 0, 1, 1, 0, visual->depth, InputOutput, visual->visual,
            CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &attributes);
        if (trap.Failed()) {
            // The id was handed out although the server refused the window; forget it.
            x_->window = 0;
            x_->failure = "XCreateWindow failed: " + trap.Description();
        } else if (loss_ == WindowLoss::EndsProcess) {
            x_->lossEndsProcess.emplace(x_->window);
        }
    }
    XFree(visual);
    return x_->window != 0;
}

// Needs the window from SetPixelFormat and works once; a call out of order returns false without
// changing the failure text. The context shares no objects with another, and direct rendering is
// requested but not guaranteed by GLX.
bool GlContext::CreateContext() {
    if (x_->window == 0 || x_->context != nullptr) {
        return false;
    }
    XErrorTrap trap;
    x_->context = glXCreateNewContext(x_->display, x_->config, GLX_RGBA_TYPE, nullptr, True);
    if (trap.Failed()) {
        // GLX can return a handle even though the server reported an error, so the handle is
        // destroyed and cleared; otherwise later calls would take the context as usable.
        if (x_->context != nullptr) {
            glXDestroyContext(x_->display, x_->context);
            x_->context = nullptr;
        }
        x_->failure = "glXCreateNewContext failed: " + trap.Description();
    } else if (x_->context == nullptr) {
        x_->failure = "glXCreateNewContext gave no context";
    }
    return x_->context != nullptr;
}

// GLX tracks the current context per thread, so the answer holds for the calling thread.
bool GlContext::IsCurrent() const {
    return x_->context != nullptr && glXGetCurrentContext() == x_->context;
}

// Failure can show as an X error or as a plain False from GLX; the trap is checked first because
// it can say why.
bool GlContext::MakeCurrent() {
    if (x_->context == nullptr) {
        return false;
    }
    XErrorTrap trap;
    const bool made = glXMakeCurrent(x_->display, x_->window, x_->context) == True;
    if (trap.Failed()) {
        x_->failure = "glXMakeCurrent failed: " + trap.Description();
        return false;
    }
    if (!made) {
        x_->failure = "glXMakeCurrent failed";
        return false;
    }
    return true;
}

void GlContext::Resize(int width, int height) {
    if (x_->window == 0) {
        return;
    }
    XResizeWindow(x_->display, x_->window, unsigned(std::max(1, width)),
                  unsigned(std::max(1, height)));
    // The driver reads the drawable's size from the server; let it see the new one.
    XSync(x_->display, False);
    if (!x_->mapped && IsCurrent()) {
        // Mesa's software driver reads the window's size anew only after a swap: one on the
        // window while it is unmapped shows nothing, and lets the first frame have its size.
        glXSwapBuffers(x_->display, x_->window);
    }
}

// True means that a swap was issued, not that the frame has been shown.
bool GlContext::SwapBuffers() {
    if (x_->context == nullptr) {
        return false;
    }
    if (!x_->mapped) {
        XMapWindow(x_->display, x_->window);
        // Makes the server handle the mapping before the first swap is issued, so that the frame
        // goes to a mapped window.
        XSync(x_->display, False);
        x_->mapped = true;
    }
    glXSwapBuffers(x_->display, x_->window);
    return true;
}

// Tries the swap-control extensions in turn and returns false when none accepts the interval. An
// interval of 0 turns the wait off. The context must be current because the MESA and SGI calls
// take no drawable and act on the current context.
bool GlContext::SetSwapInterval(int interval) {
    if (!IsCurrent() || interval < 0) {
        return false;
    }
    using ExtSwapInterval = void (*)(Display*, GLXDrawable, int);
    using MesaSwapInterval = int (*)(unsigned int);
    using SgiSwapInterval = int (*)(int);
    Display* display = x_->display;
    if (HasExtension(display, "GLX_EXT_swap_control")) {
        if (auto set = reinterpret_cast<ExtSwapInterval>(GetProcAddress("glXSwapIntervalEXT"))) {
            XErrorTrap trap;
            set(display, x_->window, interval);
            // This function returns nothing, so an X error is the only sign of a refusal.
            return !trap.Failed();
        }
    }
    if (HasExtension(display, "GLX_MESA_swap_control")) {
        if (auto set = reinterpret_cast<MesaSwapInterval>(GetProcAddress("glXSwapIntervalMESA"))) {
            // The MESA and SGI functions return 0 on success and an error code otherwise.
            return set(unsigned(interval)) == 0;
        }
    }
    // The oldest way cannot switch the wait off.
    if (interval > 0 && HasExtension(display, "GLX_SGI_swap_control")) {
        if (auto set = reinterpret_cast<SgiSwapInterval>(GetProcAddress("glXSwapIntervalSGI"))) {
            return set(interval) == 0;
        }
    }
    return false;
}

bool GlContext::DoubleBuffered() const {
    return x_->doubleBuffered;
}

// False for a forced back-buffer path, even if the configuration itself would copy.
bool GlContext::SwapCopies() const {
    return x_->swapCopies;
}

// Judges by the buffer's age in frames: 1 means the back buffer holds the frame just swapped, 2
// the one before it, and 0 undefined contents. So only 1 allows drawing just the changes since the
// last frame. Without the extension the answer is false.
bool GlContext::LastSwapKeptBackBuffer() const {
    if (!x_->bufferAgeKnown || x_->context == nullptr) {
        return false;
    }
    unsigned int age = 0;
    glXQueryDrawable(x_->display, x_->window, GLX_BACK_BUFFER_AGE_EXT, &age);
    return age == 1;
}

gfx::CanvasFormat GlContext::canvasFormat() const {
    return x_->canvasFormat;
}

// The latest recorded reason; a later success does not clear it, so read it only after a call has
// returned false.
std::string GlContext::FailureCause() const {
    return x_->failure;
}

// A non-null result does not prove that the function is supported, which is why SetSwapInterval
// checks the extension list first.
GlContext::Proc GlContext::GetProcAddress(const char* name) {
    return glXGetProcAddress(reinterpret_cast<const GLubyte*>(name));
}

}  // namespace x11
