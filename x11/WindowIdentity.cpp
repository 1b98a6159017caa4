/*
 * Packs the icon images into one array and stores it as a property on the window. The request is
 * only queued here; a later flush or sync sends it.
 */
#include "x11/WindowIdentity.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "x11/XDisplay.h"

namespace x11 {

void SetWindowIcon(unsigned long window, const std::vector<IconImage>& icons) {
    Display* display = XDisplay();
    if (display == nullptr || icons.empty()) {
        return;
    }
    // Each size as width, height and ARGB pixels, every value in a long as the property wants.
    std::vector<unsigned long> data;
    for (const IconImage& icon : icons) {
        data.push_back(unsigned(icon.size));
        data.push_back(unsigned(icon.size));
        // Adding to i avoids the unsigned wrap that size() - 3 would give on an empty image.
        for (size_t i = 0; i + 3 < icon.rgba.size(); i += 4) {
            // Bytes 11 22 33 ff in RGBA order become 0xff112233.
            data.push_back((unsigned long)icon.rgba[i + 3] << 24 |
                           (unsigned long)icon.rgba[i] << 16 |
                           (unsigned long)icon.rgba[i + 1] << 8 | icon.rgba[i + 2]);
        }
    }
    XChangeProperty(display, Window(window), XInternAtom(display, "_NET_WM_ICON", False),
                    XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
}

}  // namespace x11
