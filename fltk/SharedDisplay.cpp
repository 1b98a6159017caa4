/*
 * Opens the X connection and passes it to FLTK, through the callback or, if that left fl_display
 * null, directly afterwards.
 */
#include "fltk/SharedDisplay.h"

#include <FL/x.H>

#include "x11/XDisplay.h"

namespace fltk {

bool OpenDisplay(std::string& error, const std::string& program, int timeoutStatus) {
    const auto handOver = [](Display* display) { fl_open_display(display); };
    if (!x11::OpenDisplay(error, program, timeoutStatus, handOver)) {
        return false;
    }
    if (fl_display == nullptr) {
        handOver(x11::XDisplay());
    }
    return true;
}

}  // namespace fltk
