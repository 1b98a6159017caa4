// quindle-xshot FILE.png: saves the root window of $DISPLAY as a PNG picture.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "tools/renderframe/PngFile.h"

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
struct ImageDestroyer {
    void operator()(XImage* image) const { XDestroyImage(image); }
};

int ShiftOf(unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// 8 bits of the channel that `mask` selects in a true-colour pixel.
uint8_t Channel(unsigned long pixel, unsigned long mask) {
    const unsigned long value = (pixel & mask) >> ShiftOf(mask);
    const unsigned long top = mask >> ShiftOf(mask);
    return top == 0 ? 0 : uint8_t(value * 255 / top);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quindle-xshot FILE.png\n");
        return 2;
    }
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) {
        std::fprintf(stderr, "quindle-xshot: cannot open the X display '%s'\n",
                     XDisplayName(nullptr));
        return 1;
    }
    Display* x = display.get();
    const int screen = DefaultScreen(x);
    const int width = DisplayWidth(x, screen);
    const int height = DisplayHeight(x, screen);
    std::unique_ptr<XImage, ImageDestroyer> image(XGetImage(
        x, RootWindow(x, screen), 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap));
    if (!image) {
        std::fprintf(stderr, "quindle-xshot: cannot read the screen\n");
        return 1;
    }
    // PNG rows from the bottom up, as the writer takes them.
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = &rgb[size_t(height - 1 - y) * size_t(width) * 3];
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image.get(), column, y);
            row[column * 3 + 0] = Channel(pixel, image->red_mask);
            row[column * 3 + 1] = Channel(pixel, image->green_mask);
            row[column * 3 + 2] = Channel(pixel, image->blue_mask);
        }
    }
    try {
        WritePng(argv[1], width, height, rgb);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quindle-xshot: %s\n", error.what());
        return 1;
    }
    return 0;
}
