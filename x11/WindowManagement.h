#pragma once

namespace x11 {

// Asks the window manager to keep the window above others (a no-op without one).
void KeepAbove(unsigned long window);

// Tells the window manager the window is a dialog: a small frame, no task-bar entry of its own.
// Set right after the window is mapped, before the window manager reads it.
void MarkAsDialog(unsigned long window);

// Gives the window the keyboard focus and raises it.
void FocusAndRaise(unsigned long window);

}  // namespace x11
