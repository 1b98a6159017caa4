/*
 * Paints a Bitmap into a window that belongs to another program. The constructor checks that the
 * window exists and has a usable visual, then keeps what drawing needs in Resources. Paint
 * converts the picture once into the window's pixel layout and sends that image again on later
 * calls with the same picture. The other program can close its window at any moment, so the
 * requests that name it run under an XErrorTrap.
 */
#include "x11/ForeignWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdexcept>
#include <vector>

#include "base/Bitmap.h"
#include "x11/ColourMask.h"
#include "x11/XDisplay.h"

namespace x11 {

struct ForeignWindow::Resources {
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    Visual* visual = nullptr;
    int depth = 0;
    const Bitmap* cachedFor = nullptr;
    XImage* image = nullptr;

    // The window and the display connection are borrowed, so neither is closed here.
    ~Resources() {
        if (image != nullptr) {
            XDestroyImage(image);  // also frees the pixel buffer
        }
        if (gc != nullptr) {
            XFreeGC(display, gc);
        }
    }
};

ForeignWindow::ForeignWindow(long windowId) : resources_(std::make_unique<Resources>()) {
    Display* display = XDisplay();
    const std::string missing =
        "The preview window " + std::to_string(windowId) + " does not exist";
    if (display == nullptr || windowId <= 0) {
        throw std::runtime_error(missing);
    }
    XWindowAttributes attributes{};
    {
        XErrorTrap trap;
        Status ok = XGetWindowAttributes(display, Window(windowId), &attributes);
        if (trap.Failed() || ok == 0) {
            throw std::runtime_error(missing);
        }
    }
    // Paint builds pixel values straight from the visual's colour masks, which on a colour-mapped
    // visual would be palette indices instead.
    if (attributes.visual->c_class != TrueColor) {
        throw std::runtime_error("The preview window " + std::to_string(windowId) +
                                 " does not use a true-colour visual");
    }
    resources_->display = display;
    resources_->window = Window(windowId);
    resources_->visual = attributes.visual;
    resources_->depth = attributes.depth;
    XErrorTrap trap;
    resources_->gc = XCreateGC(display, Window(windowId), 0, nullptr);
    if (trap.Failed()) {
        throw std::runtime_error(missing);
    }
}

// Defaulted here because unique_ptr needs the complete Resources type to delete it.
ForeignWindow::~ForeignWindow() = default;

bool ForeignWindow::Paint(const Bitmap& picture, int x, int y) {
    Resources& r = *resources_;
    // The cache goes by the Bitmap's address, not its contents: pixels changed in place are not
    // converted again.
    if (r.cachedFor != &picture) {
        if (r.image != nullptr) {
            XDestroyImage(r.image);
            r.image = nullptr;
        }
        // Four bytes a pixel cover rows padded to 32 bits: at 16 bits a pixel, a width of 3 needs
        // 8 bytes and gets 12.
        char* data = static_cast<char*>(malloc(size_t(picture.width) * picture.height * 4));
        r.image = XCreateImage(r.display, r.visual, unsigned(r.depth), ZPixmap, 0, data,
                               unsigned(picture.width), unsigned(picture.height), 32, 0);
        if (r.image == nullptr) {
            // Only a created image owns the buffer, so it is freed by hand here.
            free(data);
            return false;
        }
        for (int row = 0; row < picture.height; ++row) {
            for (int column = 0; column < picture.width; ++column) {
                const uint8_t* p = picture.Pixel(column, row);
                XPutPixel(r.image, column, row,
                          Channel(p[0], r.visual->red_mask) | Channel(p[1], r.visual->green_mask) |
                              Channel(p[2], r.visual->blue_mask));
            }
        }
        r.cachedFor = &picture;
    }
    XErrorTrap trap;
    XPutImage(r.display, r.window, r.gc, r.image, 0, 0, x, y, unsigned(picture.width),
              unsigned(picture.height));
    // XPutImage's result does not tell of a lost window; the server's error does.
    return !trap.Failed();
}

}  // namespace x11
