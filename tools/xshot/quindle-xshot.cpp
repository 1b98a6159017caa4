// quindle-xshot FILE.png: saves the whole screen of $DISPLAY as a PNG picture.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "tools/png/PngFile.h"
#include "x11/ScreenCapture.h"
#include "x11/XDisplay.h"

// Exits with 2 for a wrong argument count, 1 when the display, the capture or the file fails, and
// 0 once the picture is written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quindle-xshot FILE.png\n");
        return 2;
    }
    std::string error;
    if (!x11::OpenDisplay(error)) {
        std::fprintf(stderr, "quindle-xshot: %s\n", error.c_str());
        return 1;
    }
    const std::optional<Bitmap> screen = x11::CaptureScreen();
    if (!screen) {
        std::fprintf(stderr, "quindle-xshot: cannot read the screen\n");
        return 1;
    }
    // The writer takes the rows from the bottom up.
    const size_t rowBytes = size_t(screen->width) * 3;
    // A second buffer of the same size, so that no source row is overwritten before it has been
    // copied.
    std::vector<uint8_t> rgb(screen->rgb.size());
    for (int32_t y = 0; y < screen->height; ++y) {
        const uint8_t* row = &screen->rgb[size_t(y) * rowBytes];
        // Mirrors the row order and keeps the pixels within a row: at height 480, row 0 lands in
        // row 479 and row 479 in row 0.
        std::copy(row, row + rowBytes, &rgb[size_t(screen->height - 1 - y) * rowBytes]);
    }
    try {
        WritePng(argv[1], screen->width, screen->height, rgb);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "quindle-xshot: %s\n", failure.what());
        return 1;
    }
    return 0;
}
