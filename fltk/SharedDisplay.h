#pragma once

#include <string>

namespace fltk {

// Opens the X display (x11::OpenDisplay, with the same arguments and outcomes) and hands the
// connection to the toolkit, so that its windows and the X layer's share it. Call it before
// the toolkit shows a window: one shown before would make the toolkit open a connection of its
// own, with its own error handlers. A display the X layer opened earlier is handed over now.
bool OpenDisplay(std::string& error, const std::string& program = "Quindle", int timeoutStatus = 1);

}  // namespace fltk
