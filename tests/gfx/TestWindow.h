#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <functional>
#include <optional>
#include <string>

#include "base/Bitmap.h"
#include "gfx/Control.h"
#include "x11/XDisplay.h"

namespace gfxtest {

// A plain FLTK window behind the control interface, as the saver window is: it reports its
// size, runs the resize handler, keeps the last picture and counts the input it receives.
class TestWindow : public platform::Control {
  public:
    TestWindow(int width, int height) : window_(*this, width, height) {
        // Through the platform first, so its X error handler is the one in place.
        std::string error;
        platform::OpenDisplay(error);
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

// Opens the toolkit's display once; tests that need X skip without one.
inline bool HaveDisplay() {
    std::string error;
    return platform::OpenDisplay(error);
}

}  // namespace gfxtest
