#pragma once

#include <cstdint>
#include <string>

#include "base/Bitmap.h"

namespace fltk {

// An off-screen black picture that lines of text are written onto, in the toolkit's default
// sans-serif face. Needs the X display to be open; without one it stays black.
class StatusCanvas {
  public:
    StatusCanvas(int width, int height);
    ~StatusCanvas();
    StatusCanvas(const StatusCanvas&) = delete;
    StatusCanvas& operator=(const StatusCanvas&) = delete;

    // Writes `text` in the colour given, with the top of its line box at `top`, so a line
    // drawn at `top` stays within the rows top .. top + 15.
    void DrawText(int x, int top, const std::string& text, uint8_t red, uint8_t green,
                  uint8_t blue);

    // The picture as it stands.
    Bitmap Picture() const;

    int width() const { return width_; }
    int height() const { return height_; }

  private:
    int width_;
    int height_;
    unsigned long pixmap_ = 0;
};

}  // namespace fltk
