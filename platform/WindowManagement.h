#pragma once

namespace platform {

// Asks the window manager to keep the window above others (a no-op without one).
void KeepAbove(unsigned long window);

// Gives the window the keyboard focus and raises it.
void FocusAndRaise(unsigned long window);

}  // namespace platform
