/*
 * Wraps one X connection for tests: window searches walk the root's direct children, input goes
 * through XTest, and properties and pixels are read back for checks. The waiting methods poll
 * every 50 milliseconds until a match or the deadline. Input methods end with XSync, so the server
 * has processed the requests on return, though the program under test may not have handled the
 * events yet. The two icon readers share one property helper and walk the same packed layout.
 */
#include "XClient.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace testing_support {

// A null name makes Xlib take the display from the DISPLAY variable. If that fails the constructor
// throws, so the destructor never sees a null display.
XClient::XClient() : display_(XOpenDisplay(nullptr)) {
    if (display_ == nullptr) {
        throw std::runtime_error("the tests need an X display");
    }
}

XClient::~XClient() {
    XCloseDisplay(display_);
}

std::string XClient::Title(Window window) {
    char* name = nullptr;
    std::string title;
    // XFetchName reads WM_NAME only, not _NET_WM_NAME. A window without a title and one with an
    // empty title both give "".
    if (XFetchName(display_, window, &name) != 0 && name != nullptr) {
        title = name;
        XFree(name);
    }
    return title;
}

XWindowAttributes XClient::Attributes(Window window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window, &attributes);
    return attributes;
}

Window XClient::FindWindow(const std::string& prefix) {
    Window root = DefaultRootWindow(display_);
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display_, root, &rootReturn, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count && found == 0; ++i) {
            // rfind limited to position 0 is a starts-with test, so an empty prefix matches any
            // viewable window. Children come lowest in the stacking order first, so the lowest
            // match wins.
            if (Title(children[i]).rfind(prefix, 0) == 0 &&
                Attributes(children[i]).map_state == IsViewable) {
                found = children[i];
            }
        }
        XFree(children);
    }
    return found;
}

Window XClient::WaitForFullScreenWindow(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    Screen* screen = DefaultScreenOfDisplay(display_);
    for (;;) {
        Window rootReturn = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (XQueryTree(display_, DefaultRootWindow(display_), &rootReturn, &parent, &children,
                       &count) != 0) {
            for (unsigned i = 0; i < count && found == 0; ++i) {
                XWindowAttributes a = Attributes(children[i]);
                if (a.map_state == IsViewable && a.width == WidthOfScreen(screen) &&
                    a.height == HeightOfScreen(screen)) {
                    found = children[i];
                }
            }
            XFree(children);
        }
        // The deadline is checked after the search, so even a zero timeout looks once.
        if (found != 0 || std::chrono::steady_clock::now() >= deadline) {
            return found;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

Window XClient::WaitForWindow(const std::string& prefix, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        Window window = FindWindow(prefix);
        if (window != 0 || std::chrono::steady_clock::now() >= deadline) {
            return window;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void XClient::PressKey(const char* keysym) {
    // The keysym is turned into a physical key and no modifier is pressed with it, so "A" presses
    // the same key as "a" without Shift.
    KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysym));
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XSync(display_, False);
}

void XClient::Click(int button) {
    XTestFakeButtonEvent(display_, unsigned(button), True, CurrentTime);
    XTestFakeButtonEvent(display_, unsigned(button), False, CurrentTime);
    XSync(display_, False);
}

void XClient::MovePointer(int x, int y) {
    // Screen -1 means the screen the pointer is on now; the coordinates are those of its root
    // window.
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XSync(display_, False);
}

void XClient::ClickAt(Window window, int x, int y) {
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    // XTest moves the pointer in root coordinates, so the point is converted first: (10, 20) in a
    // window at (100, 50) becomes (110, 70).
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), x, y, &rootX, &rootY,
                          &child);
    MovePointer(rootX, rootY);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Click();
}

unsigned long XClient::PixelAt(Window window, int x, int y) {
    XImage* image = XGetImage(display_, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        // A failed read gives all bits set, which no real result can equal because those are cut
        // to 24 bits below.
        return ~0ul;
    }
    unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return pixel & 0xFFFFFF;
}

std::string XClient::ClassOf(Window window) {
    XClassHint hint{};
    if (XGetClassHint(display_, window, &hint) == 0) {
        return "";
    }
    // Either half of the hint may be null, and building a string from a null pointer is undefined,
    // so a missing half becomes empty text around the slash.
    std::string text = std::string(hint.res_name ? hint.res_name : "") + "/" +
                       (hint.res_class ? hint.res_class : "");
    XFree(hint.res_name);
    XFree(hint.res_class);
    return text;
}

namespace {

// A window property's 32-bit items, read in one request (Xlib hands them over as longs).
std::vector<unsigned long> LongProperty(Display* display, Window window, const char* name,
                                        long maxItems, Atom requestedType) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The length limit counts 32-bit units, so a longer property is cut off at maxItems. A
    // property of a type other than the one requested yields no items.
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, maxItems, False,
                           requestedType, &type, &format, &count, &after, &data) != Success ||
        data == nullptr) {
        return {};
    }
    std::vector<unsigned long> items;
    if (format == 32) {
        // Format 32 data arrives as an array of long even where long has 64 bits, so it must not
        // be read as uint32_t.
        const unsigned long* values = reinterpret_cast<const unsigned long*>(data);
        items.assign(values, values + count);
    }
    XFree(data);
    return items;
}

}  // namespace

std::string XClient::WindowType(Window window) {
    const std::vector<unsigned long> types =
        LongProperty(display_, window, "_NET_WM_WINDOW_TYPE", 1, XA_ATOM);
    std::string name;
    if (!types.empty()) {
        if (char* atomName = XGetAtomName(display_, Atom(types[0]))) {
            name = atomName;
            XFree(atomName);
        }
    }
    return name;
}

std::string XClient::IconSizes(Window window) {
    // Width, height, then width × height pixels, size after size.
    const std::vector<unsigned long> values =
        LongProperty(display_, window, "_NET_WM_ICON", 1 << 20, AnyPropertyType);
    std::string sizes;
    for (size_t i = 0; i + 2 <= values.size();) {
        const unsigned long width = values[i];
        const unsigned long height = values[i + 1];
        sizes += (sizes.empty() ? "" : " ") + std::to_string(width) + "x" + std::to_string(height);
        // Only the headers are read; the step jumps over the pixels. A 16x16 icon takes 2 + 256 =
        // 258 items, so the next header is at index 258.
        i += 2 + width * height;
    }
    return sizes;
}

std::map<int, std::vector<uint8_t>> XClient::Icons(Window window) {
    const std::vector<unsigned long> values =
        LongProperty(display_, window, "_NET_WM_ICON", 1 << 20, AnyPropertyType);
    std::map<int, std::vector<uint8_t>> icons;
    for (size_t i = 0; i + 2 <= values.size();) {
        const unsigned long width = values[i];
        const unsigned long height = values[i + 1];
        const size_t end = i + 2 + width * height;
        // An icon whose pixels run past the end of the data, as when the property was cut off, is
        // dropped, and the icons before it are kept.
        if (end > values.size()) {
            break;
        }
        // Icons that are not square are left out, but the index still moves past their pixels to
        // the next header.
        if (width == height) {
            std::vector<uint8_t>& rgba = icons[int(width)];
            for (size_t p = i + 2; p < end; ++p) {
                // Each item is 0xAARRGGBB in the low 32 bits.
                rgba.push_back(uint8_t(values[p] >> 16));
                rgba.push_back(uint8_t(values[p] >> 8));
                rgba.push_back(uint8_t(values[p]));
                rgba.push_back(uint8_t(values[p] >> 24));
            }
        }
        i = end;
    }
    return icons;
}

Window XClient::CreateWindow(int width, int height, unsigned long background) {
    // Nothing here destroys the window; it lasts until the client's connection closes, so the
    // XClient must outlive any program that draws into it.
    Window window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0,
                                        unsigned(width), unsigned(height), 0, 0, background);
    XStoreName(display_, window, "preview host");
    XMapWindow(display_, window);
    XSync(display_, False);
    return window;
}

std::vector<Window> ChildrenOf(Display* display, Window window) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> result;
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0) {
        // The list is copied so that Xlib's own array can be freed here and the caller has nothing
        // to release.
        result.assign(children, children + count);
        XFree(children);
    }
    return result;
}

}  // namespace testing_support
