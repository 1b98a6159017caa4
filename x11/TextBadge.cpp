/*
 * Keeps a small child window, its graphics context and font metrics together, and redraws the
 * window whenever it is given a text. The constructor gets the server resources in dependency
 * order, and the destructor of the shared state releases what was obtained. Nothing here handles
 * expose events, so the picture is renewed only by the next call.
 */
#include "x11/TextBadge.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdexcept>

#include "x11/XDisplay.h"

namespace x11 {

namespace {

// The fixed font's cell, for a server that cannot tell us its default font's metrics.
constexpr int kFallbackCharWidth = 6;
constexpr int kFallbackAscent = 10;
constexpr int kFallbackDescent = 3;
constexpr int kMargin = 3;

}  // namespace

struct TextBadge::Resources {
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    XFontStruct* font = nullptr;
    unsigned long black = 0;
    unsigned long white = 0;
    bool mapped = false;
    int width = 1;
    int height = 1;

    // Also runs when the constructor throws, so each handle is tested before it is released.
    ~Resources() {
        if (display == nullptr) {
            return;
        }
        // The parent, and the badge with it, may be gone already.
        XErrorTrap trap;
        if (font != nullptr) {
            // XQueryFont was given the context's id, not that of a loaded font. This frees only
            // the client's copy of the metrics, where XFreeFont would also ask the server to close
            // a font.
            XFreeFontInfo(nullptr, font, 1);
        }
        if (gc != nullptr) {
            XFreeGC(display, gc);
        }
        if (window != 0) {
            XDestroyWindow(display, window);
        }
        trap.Failed();
    }
};

TextBadge::TextBadge(unsigned long parentWindow) : x_(std::make_unique<Resources>()) {
    Display* display = XDisplay();
    if (display == nullptr) {
        throw std::runtime_error("no X display is open");
    }
    XWindowAttributes parent{};
    {
        XErrorTrap trap;
        if (XGetWindowAttributes(display, Window(parentWindow), &parent) == 0 || trap.Failed()) {
            throw std::runtime_error("the window for the frame rate is gone");
        }
    }
    // Set only once the parent is known to exist; until then the destructor has nothing to release
    // and returns early.
    x_->display = display;
    // The badge shares the parent's visual, so its pixel values come from that visual.
    const Visual* visual = parent.visual;
    if (visual->c_class == TrueColor || visual->c_class == DirectColor) {
        // All colour bits set is white: masks 0xff0000, 0xff00 and 0xff give 0xffffff.
        x_->white = visual->red_mask | visual->green_mask | visual->blue_mask;
        x_->black = 0;
    } else {
        x_->white = WhitePixel(display, DefaultScreen(display));
        x_->black = BlackPixel(display, DefaultScreen(display));
    }
    XErrorTrap trap;
    XSetWindowAttributes attributes{};
    attributes.background_pixel = x_->black;
    attributes.event_mask = NoEventMask;
    x_->window = XCreateWindow(display, Window(parentWindow), 0, 0, 1, 1, 0, CopyFromParent,
                               InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    if (trap.Failed()) {
        // Xlib picks the id itself and returns it even when the server refuses the window.
        // Clearing it keeps the destructor from destroying a window that was never made.
        x_->window = 0;
        throw std::runtime_error("cannot create the window for the frame rate");
    }
    x_->gc = XCreateGC(display, x_->window, 0, nullptr);
    x_->font = XQueryFont(display, XGContextFromGC(x_->gc));
}

TextBadge::~TextBadge() = default;

void TextBadge::Show(const std::string& text) {
    Resources& r = *x_;
    const int ascent = r.font != nullptr ? r.font->ascent : kFallbackAscent;
    const int descent = r.font != nullptr ? r.font->descent : kFallbackDescent;
    const int textWidth = r.font != nullptr ? XTextWidth(r.font, text.c_str(), int(text.size()))
                                            : int(text.size()) * kFallbackCharWidth;
    // In the fallback metrics, "60 fps" needs 6 * 6 + 2 * 3 = 42 pixels across and 10 + 3 + 2 * 3
    // = 19 down.
    const int width = textWidth + 2 * kMargin;
    const int height = ascent + descent + 2 * kMargin;
    if (width != r.width || height != r.height) {
        XResizeWindow(r.display, r.window, unsigned(width), unsigned(height));
        r.width = width;
        r.height = height;
    }
    // Mapping goes before drawing, since X does not keep what is drawn into an unmapped window.
    if (!r.mapped) {
        XMapWindow(r.display, r.window);
        r.mapped = true;
    }
    XSetForeground(r.display, r.gc, r.black);
    // XDrawString paints only the glyphs' own pixels, so the previous text must be covered first.
    XFillRectangle(r.display, r.window, r.gc, 0, 0, unsigned(width), unsigned(height));
    XSetForeground(r.display, r.gc, r.white);
    // The y position is the baseline, not the top of the text: 3 + 10 = 13 in the fallback
    // metrics.
    XDrawString(r.display, r.window, r.gc, kMargin, kMargin + ascent, text.c_str(),
                int(text.size()));
    XFlush(r.display);
}

}  // namespace x11
