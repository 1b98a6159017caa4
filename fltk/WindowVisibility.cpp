/*
 * Keeps two flags, mapped and fully obscured, up to date from X events. The constructor takes the
 * starting map state from the server and adds visibility events to the window's selection. From
 * then on FLTK passes its X events to the static handler, which ignores those of other windows.
 */
#include "fltk/WindowVisibility.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xlib.h>

namespace fltk {

WindowVisibility::WindowVisibility(unsigned long window) : window_(window) {
    XWindowAttributes attributes{};
    // Zero means the attributes could not be read: mapped_ then keeps its default of true and no
    // visibility events are requested.
    if (XGetWindowAttributes(fl_display, window_, &attributes) != 0) {
        mapped_ = attributes.map_state == IsViewable;
        // Added to the toolkit's own selection, which a new selection would replace.
        XSelectInput(fl_display, window_, attributes.your_event_mask | VisibilityChangeMask);
    }
    Fl::add_system_handler(&WindowVisibility::Handle, this);
}

WindowVisibility::~WindowVisibility() {
    Fl::remove_system_handler(&WindowVisibility::Handle);
}

int WindowVisibility::Handle(void* event, void* watch) {
    const XEvent& e = *static_cast<const XEvent*>(event);
    auto& self = *static_cast<WindowVisibility*>(watch);
    if (e.xany.window != self.window_) {
        return 0;
    }
    switch (e.type) {
        case VisibilityNotify:
            self.fullyObscured_ = e.xvisibility.state == VisibilityFullyObscured;
            break;
        case MapNotify:
            self.mapped_ = true;
            break;
        case UnmapNotify:
            self.mapped_ = false;
            break;
        default:
            break;
    }
    // The toolkit handles the event as well.
    return 0;
}

}  // namespace fltk
