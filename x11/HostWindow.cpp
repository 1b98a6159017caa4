#include "x11/HostWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>

#include <cstdio>
#include <stdexcept>

#include "base/Bitmap.h"
#include "x11/ForeignWindow.h"
#include "x11/XDisplay.h"

namespace x11 {

struct HostWindow::Resources {
    Display* display = nullptr;
    Window window = 0;
    bool owned = false;
    // The event mask this client had on the window before; given back at the end.
    long previousMask = 0;
    // The root window whose size a root cover follows, with our earlier mask on it.
    Window followedRoot = 0;
    long previousRootMask = 0;
    Atom deleteWindow = None;
    int width = 1;
    int height = 1;
    bool open = true;
    // The window and all its ancestors are mapped; read from the server at every event turn,
    // since the unmapping of an ancestor sends this window no event.
    bool viewable = true;
    // Other windows cover it completely (VisibilityNotify); its own subwindows do not count.
    bool fullyObscured = false;
    std::function<void()> onResize;
    std::unique_ptr<Bitmap> picture;
    std::unique_ptr<ForeignWindow> painter;
};

namespace {

std::string WindowName(unsigned long windowId) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", windowId);
    return text;
}

Display* RequireDisplay() {
    Display* display = XDisplay();
    if (display == nullptr) {
        throw std::runtime_error("no X display is open");
    }
    return display;
}

// Adds `mask` to what this client already selects on `window`, and tells what that was. False
// when the window is gone.
bool FollowStructure(Display* display, Window window, long& previousMask,
                     long mask = StructureNotifyMask) {
    XErrorTrap trap;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 || trap.Failed()) {
        return false;
    }
    previousMask = attributes.your_event_mask;
    XSelectInput(display, window, previousMask | mask);
    return !trap.Failed();
}

Window CreateTopLevel(Display* display, int x, int y, int width, int height, bool unmanaged,
                      const WindowLabel& label) {
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
    attributes.event_mask = StructureNotifyMask | VisibilityChangeMask;
    attributes.override_redirect = unmanaged ? True : False;
    XErrorTrap trap;
    Window window = XCreateWindow(display, DefaultRootWindow(display), x, y, unsigned(width),
                                  unsigned(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                  CWBackPixel | CWEventMask | CWOverrideRedirect, &attributes);
    if (trap.Failed()) {
        throw std::runtime_error("cannot create a window of " + std::to_string(width) + "x" +
                                 std::to_string(height) + " pixels");
    }
    XStoreName(display, window, label.title.c_str());
    XClassHint hint{};
    std::string name = label.instance;
    std::string windowClass = label.windowClass;
    hint.res_name = name.data();
    hint.res_class = windowClass.data();
    XSetClassHint(display, window, &hint);
    return window;
}

}  // namespace

HostWindow::HostWindow(std::unique_ptr<Resources> resources) : x_(std::move(resources)) {}

std::unique_ptr<HostWindow> HostWindow::Foreign(unsigned long windowId) {
    auto r = std::make_unique<Resources>();
    r->display = RequireDisplay();
    const std::string missing = "the window " + WindowName(windowId) + " does not exist";
    if (windowId == 0) {
        throw std::runtime_error(missing);
    }
    XWindowAttributes attributes{};
    {
        XErrorTrap trap;
        Status ok = XGetWindowAttributes(r->display, Window(windowId), &attributes);
        if (trap.Failed() || ok == 0) {
            throw std::runtime_error(missing);
        }
    }
    if (attributes.c_class == InputOnly) {
        throw std::runtime_error("the window " + WindowName(windowId) +
                                 " is input-only and cannot be drawn into");
    }
    r->window = Window(windowId);
    r->width = attributes.width;
    r->height = attributes.height;
    r->viewable = attributes.map_state == IsViewable;
    if (!FollowStructure(r->display, r->window, r->previousMask,
                         StructureNotifyMask | VisibilityChangeMask)) {
        throw std::runtime_error(missing);
    }
    return std::unique_ptr<HostWindow>(new HostWindow(std::move(r)));
}

std::unique_ptr<HostWindow> HostWindow::RootCover(const WindowLabel& label) {
    auto r = std::make_unique<Resources>();
    r->display = RequireDisplay();
    Display* display = r->display;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes rootAttributes{};
    XGetWindowAttributes(display, root, &rootAttributes);
    r->window =
        CreateTopLevel(display, 0, 0, rootAttributes.width, rootAttributes.height, true, label);
    r->owned = true;
    r->width = rootAttributes.width;
    r->height = rootAttributes.height;
    auto window = std::unique_ptr<HostWindow>(new HostWindow(std::move(r)));
    // The root window changes size with the screen; the cover goes along.
    if (FollowStructure(display, root, window->x_->previousRootMask)) {
        window->x_->followedRoot = root;
    }
    XMapWindow(display, window->x_->window);
    XLowerWindow(display, window->x_->window);
    XSync(display, False);
    return window;
}

std::unique_ptr<HostWindow> HostWindow::Own(int width, int height, const WindowLabel& label) {
    auto r = std::make_unique<Resources>();
    r->display = RequireDisplay();
    Display* display = r->display;
    r->window = CreateTopLevel(display, 0, 0, width, height, false, label);
    r->owned = true;
    r->width = width;
    r->height = height;
    r->deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, r->window, &r->deleteWindow, 1);
    XMapWindow(display, r->window);
    XSync(display, False);
    return std::unique_ptr<HostWindow>(new HostWindow(std::move(r)));
}

HostWindow::~HostWindow() {
    Display* display = x_->display;
    x_->painter.reset();
    // The host may have destroyed its window already; that is not an error here.
    XErrorTrap trap;
    if (x_->owned) {
        XDestroyWindow(display, x_->window);
    } else if (x_->open) {
        XSelectInput(display, x_->window, x_->previousMask);
    }
    if (x_->followedRoot != 0) {
        XSelectInput(display, x_->followedRoot, x_->previousRootMask);
    }
    trap.Failed();
}

int HostWindow::ClientWidth() const {
    return x_->width;
}

int HostWindow::ClientHeight() const {
    return x_->height;
}

unsigned long HostWindow::NativeWindow() {
    return x_->window;
}

void HostWindow::SetOnResize(std::function<void()> handler) {
    x_->onResize = std::move(handler);
}

void HostWindow::SetSize(int width, int height) {
    if (x_->owned && x_->followedRoot == 0) {
        XResizeWindow(x_->display, x_->window, unsigned(width), unsigned(height));
        XSync(x_->display, False);
    }
}

void HostWindow::ShowPicture(const Bitmap& picture) {
    if (!x_->painter) {
        x_->painter = std::make_unique<ForeignWindow>(long(x_->window));
        // Exposures repaint the picture from now on.
        XWindowAttributes attributes{};
        XGetWindowAttributes(x_->display, x_->window, &attributes);
        XSelectInput(x_->display, x_->window, attributes.your_event_mask | ExposureMask);
    }
    x_->picture = std::make_unique<Bitmap>(picture);
    x_->painter->Paint(*x_->picture, 0, 0);
    XFlush(x_->display);
}

void HostWindow::ProcessEvents() {
    Display* display = x_->display;
    // Only what has arrived by now: a host that resizes without pause must not keep us here.
    // Sizes are settled once, after the batch: only the last one counts, so a flood of resizes
    // costs one resize of the view per frame.
    int left = XEventsQueued(display, QueuedAfterReading);
    bool sizeChanged = false;
    int width = x_->width;
    int height = x_->height;
    bool rootSizeChanged = false;
    int rootWidth = 0;
    int rootHeight = 0;
    for (; left > 0; --left) {
        XEvent event{};
        XNextEvent(display, &event);
        switch (event.type) {
            case ConfigureNotify:
                if (event.xconfigure.window == x_->window) {
                    sizeChanged = true;
                    width = event.xconfigure.width;
                    height = event.xconfigure.height;
                } else if (x_->followedRoot != 0 && event.xconfigure.window == x_->followedRoot) {
                    rootSizeChanged = true;
                    rootWidth = event.xconfigure.width;
                    rootHeight = event.xconfigure.height;
                }
                break;
            case DestroyNotify:
                if (event.xdestroywindow.window == x_->window) {
                    x_->open = false;
                }
                break;
            case VisibilityNotify:
                if (event.xvisibility.window == x_->window) {
                    x_->fullyObscured = event.xvisibility.state == VisibilityFullyObscured;
                }
                break;
            case ClientMessage:
                if (event.xclient.window == x_->window && x_->deleteWindow != None &&
                    Atom(event.xclient.data.l[0]) == x_->deleteWindow) {
                    x_->open = false;
                }
                break;
            case Expose:
                if (event.xexpose.window == x_->window && event.xexpose.count == 0 && x_->picture) {
                    x_->painter->Paint(*x_->picture, 0, 0);
                }
                break;
            default:
                break;
        }
    }
    // A window that is gone takes its size with it.
    if (!x_->open) {
        return;
    }
    if (rootSizeChanged) {
        // Our own ConfigureNotify follows and resizes the view.
        XResizeWindow(display, x_->window, unsigned(rootWidth), unsigned(rootHeight));
    }
    if (sizeChanged) {
        HandleSize(width, height);
    }
    RefreshViewable();
}

bool HostWindow::Open() const {
    return x_->open;
}

bool HostWindow::Shown() const {
    return x_->open && x_->viewable && !x_->fullyObscured;
}

void HostWindow::SetIcon(const std::vector<IconImage>& icons) {
    if (x_->owned) {
        SetWindowIcon(x_->window, icons);
    }
}

void HostWindow::WaitForEvents(int timeoutMilliseconds) {
    if (XPending(x_->display) > 0) {
        return;
    }
    pollfd connection{ConnectionNumber(x_->display), POLLIN, 0};
    // A signal cuts the wait short, which is what the caller wants: it looks at it next.
    poll(&connection, 1, timeoutMilliseconds);
}

void HostWindow::RefreshViewable() {
    if (!x_->open) {
        return;
    }
    XErrorTrap trap;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(x_->display, x_->window, &attributes) != 0 && !trap.Failed()) {
        x_->viewable = attributes.map_state == IsViewable;
    }
}

void HostWindow::HandleSize(int width, int height) {
    if (width == x_->width && height == x_->height) {
        return;
    }
    x_->width = width;
    x_->height = height;
    if (x_->onResize) {
        x_->onResize();
    }
}

}  // namespace x11
