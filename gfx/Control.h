#pragma once

#include <functional>

struct Bitmap;

namespace gfx {

// A window that a GL view can be bound to and that the shell can draw a picture on.
class Control {
  public:
    virtual ~Control() = default;

    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;

    // The X window id of the control, created on demand; 0 for a surface of another window
    // system.
    virtual unsigned long NativeWindow() = 0;

    // Replaces the resize handler; an empty function removes it.
    virtual void SetOnResize(std::function<void()> handler) = 0;

    // Sets the window's outer size.
    virtual void SetSize(int width, int height) = 0;

    // Draws the picture at (0, 0) of the client area and keeps it there across exposes.
    virtual void ShowPicture(const Bitmap& picture) = 0;
};

}  // namespace gfx
