#include "fltk/OutputWatch.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <utility>

namespace fltk {

namespace {

// The toolkit asks for the screen's notices itself; a selection replaces the one before, so
// this one keeps that part.
constexpr int kToolkitMask = RRScreenChangeNotifyMask;
constexpr int kWatchMask = kToolkitMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask;

}  // namespace

OutputWatch::OutputWatch(std::function<void()> changed) : changed_(std::move(changed)) {
    Display* display = fl_display;
    int errorBase = 0;
    available_ = display != nullptr && XRRQueryExtension(display, &eventBase_, &errorBase);
    if (!available_) {
        return;
    }
    XRRSelectInput(display, DefaultRootWindow(display), kWatchMask);
    Fl::add_system_handler(&OutputWatch::Handle, this);
}

OutputWatch::~OutputWatch() {
    if (!available_) {
        return;
    }
    Fl::remove_system_handler(&OutputWatch::Handle);
    Fl::remove_timeout(&OutputWatch::Report, this);
    Display* display = fl_display;
    XRRSelectInput(display, DefaultRootWindow(display), kToolkitMask);
}

int OutputWatch::Handle(void* event, void* watch) {
    auto& self = *static_cast<OutputWatch*>(watch);
    const int type = static_cast<const XEvent*>(event)->type;
    // One change brings several notices (the screen, each controller, each output); they are
    // all read before the loop's timers run, so one report answers them all.
    if (type >= self.eventBase_ && type < self.eventBase_ + RRNumberEvents && !self.pending_) {
        self.pending_ = true;
        Fl::add_timeout(0.0, &OutputWatch::Report, watch);
    }
    // The toolkit handles the event as well: it keeps its own list of screens.
    return 0;
}

void OutputWatch::Report(void* watch) {
    auto& self = *static_cast<OutputWatch*>(watch);
    self.pending_ = false;
    self.changed_();
}

}  // namespace fltk
