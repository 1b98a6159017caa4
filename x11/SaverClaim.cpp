#include "x11/SaverClaim.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>

namespace x11 {

namespace {

// "_QUINDLE_SAVER_S0" for the guardian's, "_QUINDLE_SAVER_RUN_S0" for the run's, on screen 0.
Atom SelectionOf(Display* display, SaverClaim::Role role) {
    const std::string name =
        std::string(role == SaverClaim::Role::Guardian ? "_QUINDLE_SAVER_S"
                                                       : "_QUINDLE_SAVER_RUN_S") +
        std::to_string(DefaultScreen(display));
    return XInternAtom(display, name.c_str(), False);
}

// The server's time now, from the event of an empty change to one of the window's properties:
// a selection taken with the server's own time cannot be lost to a request that was sent
// earlier and arrives later.
Time ServerTime(Display* display, Window window) {
    XSelectInput(display, window, PropertyChangeMask);
    const Atom stamp = XInternAtom(display, "_QUINDLE_TIME", False);
    XChangeProperty(display, window, stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    // Takes this window's property events only: the toolkit's events stay queued for it.
    XWindowEvent(display, window, PropertyChangeMask, &event);
    return event.xproperty.time;
}

}  // namespace

SaverClaim::SaverClaim(_XDisplay* display, Role role, unsigned long partner) : display_(display) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    window_ = XCreateWindow(display_, DefaultRootWindow(display_), -10, -10, 1, 1, 0, 0, InputOnly,
                            CopyFromParent, CWOverrideRedirect, &attributes);
    const Time time = ServerTime(display_, window_);
    const Atom mine = SelectionOf(display_, role);
    const Atom other = SelectionOf(display_, role == Role::Guardian ? Role::Run : Role::Guardian);
    XGrabServer(display_);
    const Window otherOwner = XGetSelectionOwner(display_, other);
    if (XGetSelectionOwner(display_, mine) == None &&
        (otherOwner == None || (partner != 0 && otherOwner == partner))) {
        XSetSelectionOwner(display_, mine, window_, time);
        held_ = XGetSelectionOwner(display_, mine) == window_;
    }
    XUngrabServer(display_);
    XSync(display_, False);
}

SaverClaim::~SaverClaim() {
    if (window_ != 0) {
        XDestroyWindow(display_, window_);
        XFlush(display_);
    }
}

bool SaverClaim::RefuseRequest(_XDisplay* display, const _XEvent& event) {
    if (event.type != SelectionRequest) {
        return false;
    }
    const XSelectionRequestEvent& request = event.xselectionrequest;
    XEvent answer{};
    answer.xselection.type = SelectionNotify;
    answer.xselection.requestor = request.requestor;
    answer.xselection.selection = request.selection;
    answer.xselection.target = request.target;
    answer.xselection.property = None;
    answer.xselection.time = request.time;
    XSendEvent(display, request.requestor, False, NoEventMask, &answer);
    return true;
}

}  // namespace x11
