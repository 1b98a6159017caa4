#pragma once

#include <functional>

namespace gfx {

// A window that a GL view can be bound to: what every window system's surface offers. Its
// client size is in pixels, and it says when that size changes.
class Control {
  public:
    virtual ~Control() = default;

    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;

    // Replaces the resize handler; an empty function removes it.
    virtual void SetOnResize(std::function<void()> handler) = 0;
};

}  // namespace gfx
