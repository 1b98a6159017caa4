#include "fltk/StatusCanvas.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <cstring>

namespace fltk {

namespace {

// About the size of a classic 8-point dialog face, small enough for a 16-pixel line pitch.
constexpr Fl_Font kFace = FL_HELVETICA;
constexpr int kSize = 12;

}  // namespace

StatusCanvas::StatusCanvas(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)) {
    if (fl_display == nullptr) {
        return;
    }
    pixmap_ = fl_create_offscreen(width_, height_);
    fl_begin_offscreen(pixmap_);
    fl_color(FL_BLACK);
    fl_rectf(0, 0, width_, height_);
    fl_end_offscreen();
}

StatusCanvas::~StatusCanvas() {
    if (pixmap_ != 0) {
        fl_delete_offscreen(pixmap_);
    }
}

void StatusCanvas::DrawText(int x, int top, const std::string& text, uint8_t red, uint8_t green,
                            uint8_t blue) {
    if (pixmap_ == 0 || text.empty()) {
        return;
    }
    fl_begin_offscreen(pixmap_);
    fl_font(kFace, kSize);
    fl_color(red, green, blue);
    // The toolkit draws at the baseline; the line box starts at `top`.
    fl_draw(text.c_str(), x, top + fl_height() - fl_descent());
    fl_end_offscreen();
}

Bitmap StatusCanvas::Picture() const {
    Bitmap picture(width_, height_);
    if (pixmap_ == 0) {
        return picture;
    }
    fl_begin_offscreen(pixmap_);
    uchar* pixels = fl_read_image(nullptr, 0, 0, width_, height_);
    fl_end_offscreen();
    if (pixels != nullptr) {
        std::memcpy(picture.rgb.data(), pixels, picture.rgb.size());
        delete[] pixels;
    }
    return picture;
}

}  // namespace fltk
