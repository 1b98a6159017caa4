#include "x11/WindowIdentity.h"

#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Window.H>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <memory>

#include "x11/XDisplay.h"

namespace x11 {

void UseToolkitWindowIdentity(const std::string& name, const std::vector<IconImage>& icons) {
    // The toolkit keeps its own copy of the text and of the pictures.
    Fl_Window::default_xclass(name.c_str());
    std::vector<std::unique_ptr<Fl_RGB_Image>> images;
    std::vector<const Fl_RGB_Image*> pointers;
    for (const IconImage& icon : icons) {
        images.push_back(std::make_unique<Fl_RGB_Image>(icon.rgba.data(), icon.size, icon.size, 4));
        pointers.push_back(images.back().get());
    }
    Fl_Window::default_icons(pointers.data(), int(pointers.size()));
}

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
        for (size_t i = 0; i + 3 < icon.rgba.size(); i += 4) {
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
