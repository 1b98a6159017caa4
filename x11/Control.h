#pragma once

#include "gfx/Control.h"

struct Bitmap;

namespace x11 {

// A control that is a window of the X display, with what only X needs of it: the window id
// that a GLX context, the focus, the visibility, a badge and the preview use, and the size and
// the picture that the full-screen start sets on it after a mode switch and during its checks.
class Control : public gfx::Control {
  public:
    // The X window id of the control, created on demand.
    virtual unsigned long NativeWindow() = 0;

    // Sets the window's outer size.
    virtual void SetSize(int width, int height) = 0;

    // Draws the picture at (0, 0) of the client area and keeps it there across exposes.
    virtual void ShowPicture(const Bitmap& picture) = 0;
};

}  // namespace x11
