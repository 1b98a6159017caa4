/*
 * Opens FLTK's connection to the X server and installs process-wide Xlib error handlers, so that a
 * failed request is reported or recorded instead of ending the program. OpenDisplay comes first;
 * screen queries and traps cope with a null fl_display. An XErrorTrap swaps in its own handler
 * while it lives, and traps nest through the shared activeTrap, so they must go in reverse order
 * of creation.
 */
#include "platform/XDisplay.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);

// Innermost active trap; X error handlers carry no user data. Single-threaded.
XErrorTrap* activeTrap = nullptr;

int TrapXError(Display*, XErrorEvent* event) {
    if (activeTrap != nullptr) {
        activeTrap->Record(event->error_code);
    }
    return 0;
}

// Also records for a live trap, which matters if OpenDisplay installs this handler while one is
// active.
int ReportXError(Display* display, XErrorEvent* event) {
    if (activeTrap != nullptr) {
        activeTrap->Record(event->error_code);
        return 0;
    }
    char text[256] = {};
    XGetErrorText(display, event->error_code, text, sizeof text);
    std::fprintf(stderr, "Quindle: X error: %s (request %d)\n", text, int(event->request_code));
    return 0;
}

int LoseDisplay(Display*) {
    // The server is gone, so nothing of the display can be restored any more; end quietly.
    static const char message[] = "Quindle: lost the connection to the X display\n";
    // write bypasses the stdio buffers, which _exit would leave unflushed.
    ssize_t ignored = write(STDERR_FILENO, message, sizeof message - 1);
    (void)ignored;
    // Xlib ends the process itself if this handler returns; _exit also skips atexit handlers and
    // static destructors, which might still use the dead connection.
    _exit(0);
}

}  // namespace

ScreenSize DefaultScreenSize() {
    Display* display = XDisplay();
    if (display == nullptr) {
        return {};
    }
    const int screen = DefaultScreen(display);
    return {DisplayWidth(display, screen), DisplayHeight(display, screen)};
}

bool OpenDisplay(std::string& error) {
    if (fl_display != nullptr) {
        return true;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        // DISPLAY may be unset, and a null pointer must not reach the string.
        const char* name = std::getenv("DISPLAY");
        error = std::string("cannot open the X display \"") + (name ? name : "") +
                "\"; is an X server running?";
        return false;
    }
    fl_open_display(display);
    XSetErrorHandler(ReportXError);
    XSetIOErrorHandler(LoseDisplay);
    return true;
}

_XDisplay* XDisplay() {
    return fl_display;
}

XErrorTrap::XErrorTrap() : previous_(activeTrap) {
    // Xlib buffers requests and errors arrive late, so this round trip delivers earlier errors to
    // the previous handler, not to this trap.
    if (fl_display != nullptr) {
        XSync(fl_display, False);
    }
    activeTrap = this;
    previousHandler_ = reinterpret_cast<void (*)()>(XSetErrorHandler(TrapXError));
}

XErrorTrap::~XErrorTrap() {
    // Collects errors of the trapped requests before the old handler returns.
    if (fl_display != nullptr) {
        XSync(fl_display, False);
    }
    XSetErrorHandler(reinterpret_cast<ErrorHandler>(previousHandler_));
    activeTrap = previous_;
}

bool XErrorTrap::Failed() {
    if (fl_display != nullptr) {
        XSync(fl_display, False);
    }
    return errorCode_ != 0;
}

}  // namespace platform
