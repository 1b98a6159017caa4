/*
 * Puts one FLTK window behind the x11::Control interface. The window is built at once but shown
 * only when its native handle is first asked for. Size changes pass through the nested class's
 * resize override to the stored handler, and draw paints from the window's own copy of the last
 * picture.
 */
#include "fltk/PlainWindow.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include "base/Bitmap.h"

namespace fltk {

class PlainWindow::Window : public Fl_Window {
  public:
    Window(int width, int height) : Fl_Window(width, height, "Quindle") { end(); }

    void resize(int x, int y, int width, int height) override {
        Fl_Window::resize(x, y, width, height);
        if (onResize) {
            onResize();
        }
    }

    void draw() override {
        Fl_Window::draw();
        if (picture) {
            fl_draw_image(picture->rgb.data(), 0, 0, picture->width, picture->height, 3);
        }
    }

    std::function<void()> onResize;
    std::unique_ptr<Bitmap> picture;
};

PlainWindow::PlainWindow(int width, int height) : window_(std::make_unique<Window>(width, height)) {
    // A fixed size: the window manager may not resize what we draw into.
    window_->size_range(width, height, width, height);
}

PlainWindow::~PlainWindow() {
    // Cleared first, so a resize during teardown cannot call back into the handler's owner.
    window_->onResize = nullptr;
    window_->hide();
}

int PlainWindow::ClientWidth() const {
    return window_->w();
}

int PlainWindow::ClientHeight() const {
    return window_->h();
}

unsigned long PlainWindow::NativeWindow() {
    if (!window_->shown()) {
        window_->show();
        Fl::flush();
    }
    return fl_xid(window_.get());
}

void PlainWindow::SetOnResize(std::function<void()> handler) {
    window_->onResize = std::move(handler);
}

void PlainWindow::SetSize(int width, int height) {
    // The limits move first, as the old ones pin the former size; size() then runs the resize
    // override, and so the handler, before returning.
    window_->size_range(width, height, width, height);
    window_->size(width, height);
}

void PlainWindow::ShowPicture(const Bitmap& picture) {
    window_->picture = std::make_unique<Bitmap>(picture);
    window_->redraw();
    Fl::flush();
}

}  // namespace fltk
