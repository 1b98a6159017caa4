#include "fltk/WindowIdentity.h"

#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Window.H>

#include <memory>

namespace fltk {

void UseWindowIdentity(const std::string& name, const std::vector<IconImage>& icons) {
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

}  // namespace fltk
