/*
 * Reads the root window's pixels in one request and unpacks them into an RGB bitmap. An error trap
 * surrounds the request, so a refusal by the server becomes an empty result.
 */
#include "x11/ScreenCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

#include "x11/ColourMask.h"
#include "x11/XDisplay.h"

namespace x11 {

std::optional<Bitmap> CaptureScreen() {
    Display* display = XDisplay();
    if (display == nullptr) {
        return std::nullopt;
    }
    const int screen = DefaultScreen(display);
    const int width = DisplayWidth(display, screen);
    const int height = DisplayHeight(display, screen);
    XErrorTrap trap;
    // Frees the image on each way out, the early return included.
    auto destroy = [](XImage* image) { XDestroyImage(image); };
    std::unique_ptr<XImage, decltype(destroy)> image(
        XGetImage(display, RootWindow(display, screen), 0, 0, unsigned(width), unsigned(height),
                  AllPlanes, ZPixmap),
        destroy);
    // The masks say which bits of a pixel hold each channel. A zero mask leaves no bits to read,
    // as on a palette screen.
    if (trap.Failed() || image == nullptr || image->red_mask == 0 || image->green_mask == 0 ||
        image->blue_mask == 0) {
        return std::nullopt;
    }
    Bitmap picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image.get(), x, y);
            uint8_t* rgb = picture.Pixel(x, y);
            rgb[0] = ChannelValue(pixel, image->red_mask);
            rgb[1] = ChannelValue(pixel, image->green_mask);
            rgb[2] = ChannelValue(pixel, image->blue_mask);
        }
    }
    return picture;
}

}  // namespace x11
