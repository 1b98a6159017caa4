#include "x11/GuardianDisplay.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <unistd.h>

#include <cstdlib>

namespace x11 {

namespace {

// An error of a request the guardian sent (a refusal to a window that has gone, say) changes
// nothing it must do; the restore traps its own.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

int EndWithoutDisplay(Display*) {
    // The server is gone, and with it every mode there was to restore. No exit handlers: they
    // belong to the run, not to this copy of it.
    _exit(0);
}

}  // namespace

std::unique_ptr<GuardianDisplay> GuardianDisplay::Open(std::string& why) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        const char* name = std::getenv("DISPLAY");
        why = std::string("cannot open the X display \"") + (name ? name : "") + "\"";
        return nullptr;
    }
    XSetErrorHandler(IgnoreXError);
    XSetIOErrorHandler(EndWithoutDisplay);
    return std::unique_ptr<GuardianDisplay>(new GuardianDisplay(display));
}

GuardianDisplay::~GuardianDisplay() {
    claim_.reset();
    XCloseDisplay(display_);
}

int GuardianDisplay::fd() const {
    return ConnectionNumber(display_);
}

bool GuardianDisplay::Claim() {
    claim_ = std::make_unique<SaverClaim>(display_, SaverClaim::Role::Guardian);
    if (!claim_->held()) {
        return false;
    }
    int errorBase = 0;
    if (XRRQueryExtension(display_, &randrEventBase_, &errorBase)) {
        XRRSelectInput(display_, DefaultRootWindow(display_), RRCrtcChangeNotifyMask);
    } else {
        randrEventBase_ = -1;
    }
    XFlush(display_);
    return true;
}

void GuardianDisplay::HandleEvents(const CrtcChange& changed) {
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (SaverClaim::RefuseRequest(display_, event)) {
            continue;
        }
        if (randrEventBase_ >= 0 && event.type == randrEventBase_ + RRNotify) {
            const auto& notice = reinterpret_cast<const XRRNotifyEvent&>(event);
            if (notice.subtype == RRNotify_CrtcChange) {
                const auto& change = reinterpret_cast<const XRRCrtcChangeNotifyEvent&>(event);
                changed(uint64_t(change.crtc), uint64_t(change.mode));
            }
        }
    }
    XFlush(display_);
}

void GuardianDisplay::CatchUp(const CrtcChange& changed) {
    XSync(display_, False);
    HandleEvents(changed);
}

}  // namespace x11
