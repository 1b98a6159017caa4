#pragma once

// The one way a test gets GL: a window behind the control interface that a view binds to, the
// product's plain window with its view, and the helpers that read back what was drawn.

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <GL/gl.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Bitmap.h"
#include "fltk/PlainWindow.h"
#include "fltk/SharedDisplay.h"
#include "gfx/FramePixels.h"
#include "gfx/GLV.h"
#include "tests/support/XClient.h"
#include "x11/Control.h"
#include "x11/GlxView.h"
#include "x11/XDisplay.h"

namespace testing_support {

// A plain FLTK window behind the control interface, as the saver window is: it reports its
// size, runs the resize handler, keeps the last picture and counts the input it receives.
class TestWindow : public x11::Control {
  public:
    TestWindow(int width, int height) : window_(*this, width, height) {
        // Before the toolkit shows it, so that the toolkit takes the X layer's connection.
        std::string error;
        fltk::OpenDisplay(error);
        window_.end();
        window_.show();
        Fl::check();
    }

    int ClientWidth() const override { return window_.w(); }
    int ClientHeight() const override { return reportedHeight_ ? *reportedHeight_ : window_.h(); }
    unsigned long NativeWindow() override { return fl_xid(&window_); }
    void SetOnResize(std::function<void()> handler) override { onResize_ = std::move(handler); }
    void SetSize(int width, int height) override { window_.size(width, height); }
    void ShowPicture(const Bitmap& picture) override {
        picture_ = picture;
        ++picturesShown;
        window_.redraw();
    }

    bool HasResizeHandler() const { return static_cast<bool>(onResize_); }
    const Bitmap& LastPicture() const { return picture_; }

    // Lets a test report a client height the toolkit would not allow, such as 0.
    void ReportHeight(std::optional<int> height) { reportedHeight_ = height; }

    int picturesShown = 0;
    int buttonPresses = 0;
    int keyPresses = 0;
    int moves = 0;

  private:
    class Window : public Fl_Window {
      public:
        Window(TestWindow& owner, int width, int height)
            : Fl_Window(0, 0, width, height, "gfx test"), owner_(owner) {}
        void resize(int x, int y, int width, int height) override {
            Fl_Window::resize(x, y, width, height);
            if (owner_.onResize_) {
                owner_.onResize_();
            }
        }
        void draw() override {
            fl_rectf(0, 0, w(), h(), FL_BLACK);
            const Bitmap& p = owner_.picture_;
            if (p.width > 0) {
                fl_draw_image(p.rgb.data(), 0, 0, p.width, p.height, 3);
            }
        }
        int handle(int event) override {
            switch (event) {
                case FL_PUSH:
                    ++owner_.buttonPresses;
                    return 1;
                case FL_KEYDOWN:
                    ++owner_.keyPresses;
                    return 1;
                case FL_MOVE:
                    ++owner_.moves;
                    return 1;
                case FL_FOCUS:
                case FL_ENTER:
                    return 1;
                default:
                    return Fl_Window::handle(event);
            }
        }

      private:
        TestWindow& owner_;
    };

    Window window_;
    std::function<void()> onResize_;
    Bitmap picture_;
    std::optional<int> reportedHeight_;
};

// Opens the display once, for the X layer and the toolkit; tests that need X assert it (run them
// under tools/with-xvfb).
inline bool HaveDisplay() {
    std::string error;
    return fltk::OpenDisplay(error);
}

// A small plain window, as programs that draw without the saver window use, with a
// double-buffered view, current once made. HaveDisplay must have succeeded first.
struct GlWindow {
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;

    fltk::PlainWindow window{kWidth, kHeight};
    GLV view{window, x11::MakeGlxContext(window, 1)};
};

// The one child window that the view put on the control.
inline Window ChildOf(Window parent) {
    const std::vector<Window> children = ChildrenOf(x11::XDisplay(), parent);
    return children.size() == 1 ? children.front() : 0;
}

inline unsigned ChildCount(Window parent) {
    return unsigned(ChildrenOf(x11::XDisplay(), parent).size());
}

// Fills a full-height band between two x positions in device coordinates.
inline void FillRect(float x0, float x1, float r, float g, float b) {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glColor3f(r, g, b);
    glRectf(x0, -1, x1, 1);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

// One pixel of the picture being drawn (the back buffer, or the view's canvas).
inline std::array<GLubyte, 3> BackPixel(int x, int y) {
    const std::vector<uint8_t> pixel = ReadFramePixels(x, y, 1, 1);
    return {pixel[0], pixel[1], pixel[2]};
}

// The whole picture being drawn in a GlWindow as RGB bytes, bottom row first. The view keeps the
// shown picture there (in the back buffer or in its canvas).
inline std::vector<uint8_t> ReadBackBuffer() {
    return ReadFramePixels(0, 0, GlWindow::kWidth, GlWindow::kHeight);
}

// One pixel of what the X server shows of a window.
inline std::array<int, 3> ShownPixel(Window window, int x, int y) {
    Display* display = x11::XDisplay();
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return {-1, -1, -1};
    }
    unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return {int((pixel >> 16) & 0xff), int((pixel >> 8) & 0xff), int(pixel & 0xff)};
}

inline uint64_t SumOfChannels(const std::vector<uint8_t>& pixels) {
    uint64_t sum = 0;
    for (uint8_t value : pixels) {
        sum += value;
    }
    return sum;
}

// Share of pixels whose red, green and blue are all at least `minimum`.
inline double ShareAtLeast(const std::vector<uint8_t>& pixels, int minimum) {
    size_t count = 0;
    for (size_t n = 0; n + 2 < pixels.size(); n += 3) {
        if (pixels[n] >= minimum && pixels[n + 1] >= minimum && pixels[n + 2] >= minimum) {
            ++count;
        }
    }
    return double(count) / double(pixels.size() / 3);
}

}  // namespace testing_support
