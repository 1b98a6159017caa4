/*
 * Changes how a window is stacked, typed and focused, either by telling the window manager or by
 * asking the server directly. Each function does nothing without a display or with a zero window,
 * and pushes its requests out before it returns.
 */
#include "x11/WindowManagement.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "x11/XDisplay.h"

namespace x11 {

void KeepAbove(unsigned long window) {
    Display* display = XDisplay();
    if (display == nullptr || window == 0) {
        return;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1;  // add
    event.xclient.data.l[1] = long(XInternAtom(display, "_NET_WM_STATE_ABOVE", False));
    event.xclient.data.l[3] = 1;  // from a normal application
    // The message goes to the root window under these masks because the window manager listens
    // there with them.
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

void MarkAsDialog(unsigned long window) {
    Display* display = XDisplay();
    if (display == nullptr || window == 0) {
        return;
    }
    // Format 32 data is read as longs, which is what an Atom is.
    Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM,
                    32, PropModeReplace, reinterpret_cast<unsigned char*>(&dialog), 1);
    XFlush(display);
}

void FocusAndRaise(unsigned long window) {
    Display* display = XDisplay();
    if (display == nullptr || window == 0) {
        return;
    }
    XErrorTrap trap;  // the window may not be viewable yet; focus is then simply not moved
    XRaiseWindow(display, window);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    // Waits for the server's answer while the trap is still active; the result is dropped because
    // a refusal is acceptable.
    trap.Failed();
}

}  // namespace x11
