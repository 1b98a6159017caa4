#include "shell/window/Screenshot.h"

#include <cstring>

Bitmap ScreenshotFromDesktop(const Bitmap& desktop) {
    Bitmap screenshot(kScreenshotSize, kScreenshotSize);
    if (desktop.width <= 0 || desktop.height <= 0) {
        return screenshot;
    }
    // Each target pixel takes the desktop pixel it falls on, as a plain stretching copy does.
    for (int y = 0; y < kScreenshotDesktopHeight; ++y) {
        const int sourceY = int(int64_t(y) * desktop.height / kScreenshotDesktopHeight);
        for (int x = 0; x < kScreenshotSize; ++x) {
            const int sourceX = int(int64_t(x) * desktop.width / kScreenshotSize);
            std::memcpy(screenshot.Pixel(x, y), desktop.Pixel(sourceX, sourceY), 3);
        }
    }
    return screenshot;
}
